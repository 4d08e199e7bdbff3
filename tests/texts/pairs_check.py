#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks every English/Chinese text pair of the program: the code's pairs (CTextPair, the core's
UserText::Pair) and the English pack's template texts (resources/en-texts.tsv). Each pair has both
languages, and its formats take the same arguments in either (Qt's %1..%9, printf's conversions),
so that no language loses or invents a value. Prints every fault and exits 1 on any."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
STRING = r'"(?:[^"\\]|\\.)*"'
LITERALS = rf'((?:{STRING}\s*)+)'
# Two string literals (each possibly split over several) in one pair of braces.
PAIR = re.compile(rf'\{{\s*{LITERALS},\s*{LITERALS}\}}')
DECLARED = re.compile(rf'\b(?:CTextPair|UserText::Pair|Word)\s+\w+\s*\{{\s*{LITERALS},\s*{LITERALS}\}}')
CJK = re.compile(r'[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]')
QT_ARG = re.compile(r'%(\d)(?!\d*\$)')
PRINTF = re.compile(r'%(?:(\d+)\$)?[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?([diouxXeEfgGcsp])')


def text(literals):
    parts = re.findall(STRING, literals)
    return ''.join(bytes(p[1:-1], 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')
                   for p in parts)


def printf_arguments(s):
    s = s.replace('%%', '')
    found = PRINTF.findall(s)
    if any(position for position, _ in found):
        return sorted((int(position), kind) for position, kind in found)
    return [(i + 1, kind) for i, (_, kind) in enumerate(found)]


def check(english, chinese, where, faults):
    if not english.strip() or not chinese.strip():
        faults.append(f'{where}: a language is missing: "{english}" / "{chinese}"')
        return
    if CJK.search(english):
        faults.append(f'{where}: the English text holds Chinese: "{english}"')
    if sorted(QT_ARG.findall(english)) != sorted(QT_ARG.findall(chinese)):
        faults.append(f'{where}: %N arguments differ: "{english}" / "{chinese}"')
    if printf_arguments(english) != printf_arguments(chinese):
        faults.append(f'{where}: printf arguments differ: "{english}" / "{chinese}"')


def main():
    faults = []
    pairs = 0
    for path in sorted((ROOT / 'src').rglob('*')):
        if path.suffix not in ('.cpp', '.h'):
            continue
        source = path.read_text(encoding='utf-8')
        seen = set()
        for match in DECLARED.finditer(source):
            seen.add(match.start(1))
            check(text(match.group(1)), text(match.group(2)), path.relative_to(ROOT), faults)
            pairs += 1
        for match in PAIR.finditer(source):
            english, chinese = text(match.group(1)), text(match.group(2))
            if match.start(1) in seen or not CJK.search(chinese):
                continue  # declared above, or two texts that are not a pair
            check(english, chinese, path.relative_to(ROOT), faults)
            pairs += 1
    for number, line in enumerate((ROOT / 'resources/en-texts.tsv').read_text(encoding='utf-8').splitlines(), 1):
        if line.startswith('#') or not line.strip():
            continue
        fields = line.split('\t')
        where = f'resources/en-texts.tsv:{number}'
        if len(fields) != 2:
            faults.append(f'{where}: not "Chinese<TAB>English"')
            continue
        check(fields[1], fields[0], where, faults)
        pairs += 1
    for fault in faults:
        print(fault)
    print(f'{pairs} pairs, {len(faults)} faults')
    return 1 if faults or pairs < 100 else 0


sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs the build into a temporary prefix (cmake --install) and checks one thing of it:

  layout      exactly the expected files; desktop entries name installed programs and icons
  start       the installed vornak finds its English pack in the prefix's share folder
  options     every option and servo setting of the programs' --help is in their manual pages
  versions    the three programs, changelog and AppStream metadata name the same version
  desktop-file-validate, man, appstreamcli
              the desktop entries, manual pages and metadata pass these tools (exit 77, a
              skipped test, when the tool is not installed)

Usage: check_install.py BUILD_DIR SOURCE_DIR CHECK
"""
import gzip
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SKIPPED = 77
ICON_SIZES = [16, 32, 48, 64, 128, 256]
DESKTOP_ENTRIES = ["vornak.desktop", "vornak-simulated.desktop"]
METAINFO = "share/metainfo/io.github.vornak.Vornak.metainfo.xml"
MAN_PAGES = {"vornak": "share/man/man1/vornak.1.gz", "vornak-sim": "share/man/man1/vornak-sim.1.gz",
             "vornakctl": "share/man/man1/vornakctl.1.gz"}
PROGRAMS = [f"bin/{program}" for program in MAN_PAGES]


class Failure(Exception):
    pass


def expected_files(source):
    files = {*PROGRAMS, "share/vornak/EnDll.rcc", METAINFO,
             "share/bash-completion/completions/vornakctl", "share/zsh/vendor-completions/_vornakctl",
             "share/fish/vendor_completions.d/vornakctl.fish", "lib/udev/rules.d/60-vornak.rules",
             "share/doc/vornak/copyright", "share/doc/vornak/changelog.gz",
             "share/icons/hicolor/scalable/apps/vornak.svg", *MAN_PAGES.values()}
    files |= {f"share/applications/{entry}" for entry in DESKTOP_ENTRIES}
    files |= {f"share/icons/hicolor/{n}x{n}/apps/vornak.png" for n in ICON_SIZES}
    files |= {f"share/vornak/help/{f.name}" for f in (source / "help").iterdir()
              if f.suffix in (".html", ".css", ".png")}
    files |= {f"share/vornak/firmware/{f.name}"
              for f in (source / "firmware/samples").glob("*.bin")}
    return files


def run(command, env=None, cwd=None, stderr=subprocess.STDOUT):
    """Runs command; returns (exit code, output). The output holds standard error too, unless
    stderr says otherwise."""
    done = subprocess.run(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=stderr,
                          text=True, timeout=120)
    return done.returncode, done.stdout if stderr == subprocess.STDOUT else done.stderr


def program_env(scratch):
    """Offscreen, and without data folders of the machine: only the prefix's own share counts."""
    return dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=str(scratch / "no-data"),
                XDG_DATA_DIRS=str(scratch / "no-data"), XDG_RUNTIME_DIR=str(scratch))


def desktop_keys(path):
    return dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)


def check_layout(prefix, source, scratch):
    installed = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if not p.is_dir()}
    expected = expected_files(source)
    if installed != expected:
        raise Failure(f"missing: {sorted(expected - installed)}; "
                      f"not expected: {sorted(installed - expected)}")
    for program in PROGRAMS:
        if not os.access(prefix / program, os.X_OK):
            raise Failure(f"{program} is not executable")
    for entry in DESKTOP_ENTRIES:
        keys = desktop_keys(prefix / "share/applications" / entry)
        program = keys["Exec"].split()[0]
        if not (prefix / "bin" / program).is_file():
            raise Failure(f"{entry}: Exec names {program}, which is not installed")
        if not (prefix / f"share/icons/hicolor/48x48/apps/{keys['Icon']}.png").is_file():
            raise Failure(f"{entry}: no icon {keys['Icon']}")
    simulated = desktop_keys(prefix / "share/applications/vornak-simulated.desktop")
    if simulated["Exec"] != "vornak --simulate":
        raise Failure("the simulated servos' entry does not start vornak --simulate")


def check_start(prefix, source, scratch):
    pack = prefix / "share/vornak/EnDll.rcc"
    cases = [  # (what, pack in place, expected report)
        ("pack in the share folder", True, f"English pack {pack}"),
        ("pack removed", False, "no English pack"),
    ]
    for what, keep, report in cases:
        if not keep:
            pack.unlink()
        code, output = run([str(prefix / "bin/vornak"), "--simulate", "--quit-after-first-frame"],
                           env=program_env(scratch), cwd=scratch)
        if code != 0 or report not in output:
            raise Failure(f"{what}: exit {code}, expected '{report}' in:\n{output}")


def man_text(roff):
    """The words of a roff page, with font changes and escaped hyphens gone and the arguments of
    the alternating-font macros (.BI, .RB ...) joined as they are printed."""
    lines = []
    for line in roff.splitlines():
        line = re.sub(r"\\f[BIRP]|\\&", "", line).replace("\\-", "-")
        macro = re.match(r"\.(B|I|BI|IB|BR|RB|IR|RI)\s+(.*)", line)
        if macro:
            lexer = shlex.shlex(macro.group(2), posix=True)
            lexer.whitespace_split, lexer.quotes, lexer.escape = True, '"', ""
            line = (" " if len(macro.group(1)) == 1 else "").join(lexer)
        lines.append(line)
    return "\n".join(lines)


def check_options(prefix, source, scratch):
    for program, page in MAN_PAGES.items():
        code, help_text = run([str(prefix / "bin" / program), "--help"], env=program_env(scratch))
        if code != 0:
            raise Failure(f"{program} --help: exit {code}")
        options = set(re.findall(r"(?:^|[\s(,])(--?[a-z][a-z-]*)", help_text, re.M))
        settings = set(re.findall(r"\b([a-z]+=[A-Z])\b", help_text))
        if not options:
            raise Failure(f"{program} --help names no options")
        text = man_text(gzip.decompress((prefix / page).read_bytes()).decode())
        missing = sorted(word for word in options | settings
                         if not re.search(rf"(?<![\w-]){re.escape(word)}(?![\w-])", text))
        if missing:
            raise Failure(f"{page} lacks {missing} of {program} --help")


def check_versions(prefix, source, scratch):
    code, output = run([str(prefix / "bin/vornak"), "--version"], env=program_env(scratch))
    if code != 0 or not output.startswith("Vornak "):
        raise Failure(f"vornak --version: exit {code}: {output}")
    changelog = gzip.decompress((prefix / "share/doc/vornak/changelog.gz").read_bytes()).decode()
    release = ElementTree.parse(prefix / METAINFO).getroot().find("releases/release").get("version")
    versions = {"vornak --version": output.split()[1],
                **{f"{program} --version": run([str(prefix / "bin" / program), "--version"])[1].split()[1]
                   for program in ("vornakctl", "vornak-sim")},
                "changelog": re.match(r"vornak \(([^)]+)\)", changelog).group(1),
                "newest AppStream release": release}
    if len(set(versions.values())) != 1:
        raise Failure(f"versions differ: {versions}")


VALIDATORS = {  # tool: the commands on the installed files
    "desktop-file-validate": lambda prefix: [
        ["desktop-file-validate", str(prefix / "share/applications" / entry)]
        for entry in DESKTOP_ENTRIES],
    "man": lambda prefix: [["man", "--warnings", "-l", str(prefix / page)]
                           for page in MAN_PAGES.values()],
    "appstreamcli": lambda prefix: [
        ["appstreamcli", "validate", "--no-net", str(prefix / METAINFO)]],
}


def validate(tool, prefix):
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    for command in VALIDATORS[tool](prefix):
        # Silence is success for desktop-file-validate and for man's warnings (on standard error;
        # the page goes to standard output); appstreamcli reports success in words.
        code, output = run(command, env=env,
                           stderr=subprocess.PIPE if tool == "man" else subprocess.STDOUT)
        if code != 0 or (tool != "appstreamcli" and output.strip()):
            raise Failure(f"{' '.join(command)}: exit {code}\n{output}")


CHECKS = {"layout": check_layout, "start": check_start, "options": check_options,
          "versions": check_versions}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in [*CHECKS, *VALIDATORS]:
        print(__doc__, file=sys.stderr)
        return 2
    build, source, check = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    if check in VALIDATORS and not shutil.which(check):
        print(f"skipped: {check} is not installed")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="vornak-install-") as scratch_name:
        scratch = Path(scratch_name)
        prefix = scratch / "usr"
        code, output = run(["cmake", "--install", str(build), "--prefix", str(prefix)])
        if code != 0:
            print(output)
            return 1
        try:
            if check in CHECKS:
                CHECKS[check](prefix, source, scratch)
            else:
                validate(check, prefix)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
    print(f"passed: {check}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of vornakctl as a user meets it: commands, --port from the system's ports
# (a COM link of the port directory here), register names for read, only the writable ones for
# write, each command's own options after it, send's instructions and their registers, files for
# record and play. Usage: completion.sh VORNAKCTL COMPLETION_FILE
set -eu
ctl=$1 completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/ports"
ln -s "$ctl" "$work/bin/vornakctl"
ln -s /dev/null "$work/ports/COM7"
touch "$work/wave.json"
export PATH="$work/bin:$PATH" VORNAK_PORT_DIR="$work/ports"
# shellcheck source=/dev/null
source "$completion"

# What the completion offers for the words given (the last one being completed).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _vornakctl || true
    printf '%s\n' "${COMPREPLY[@]}"
}
expect() {  # expect WORD WORDS...: WORD is among what is offered
    local word=$1
    shift
    offered "$@" | grep -qxF -- "$word" || { echo "not offered for '$*': $word"; offered "$@"; exit 1; }
}
refuse() {  # refuse WORD WORDS...: WORD is not offered
    local word=$1
    shift
    if offered "$@" | grep -qxF -- "$word"; then echo "offered for '$*': $word"; exit 1; fi
}

expect monitor vornakctl mon
expect ports vornakctl po
expect COM7 vornakctl --port CO
expect /dev/null vornakctl --port /dev/nu
expect --version vornakctl --ver
expect present_position vornakctl --port COM7 read 1 present_
expect max_torque= vornakctl --port COM7 write 1 max_
refuse present_position= vornakctl --port COM7 write 1 present_
refuse model_number= vornakctl --port COM7 write 1 model
expect flash vornakctl help fl
for command in check send record play; do
    expect $command vornakctl "${command:0:2}"
    expect $command vornakctl help "${command:0:2}"
done

# Each command's own options after it, every option before a command.
expect --move vornakctl --port COM7 check --mo
expect --junit vornakctl check --ju
expect "$work/wave.json" vornakctl check --junit "$work/wa"
expect --yes vornakctl send --y
expect --recover vornakctl flash --rec
expect --hz vornakctl monitor --h
expect --plot vornakctl monitor --pl
for option in --hz --time --torque-off --plot; do expect $option vornakctl record "${option:0:4}"; done
for option in --speed --loop --poses --torque-on --limp --map --dry-run --time; do
    expect $option vornakctl play "${option:0:4}"
done
expect --paced vornakctl scan --pa
expect --json vornakctl check --js
refuse --move vornakctl scan --mo
refuse --torque-on vornakctl record --torque-o
refuse --torque-off vornakctl play --torque-o
expect --dry-run vornakctl --dr
expect --move vornakctl --mo

# send ID INSTRUCTION [PARAMS...]: the instruction, then the registers it takes; an option's value
# is not taken for the ID.
expect reg_write vornakctl send 1 re
expect sync_write vornakctl --port COM7 send --timeout 500 1 sy
expect goal_position= vornakctl send 1 write goal_
refuse present_position= vornakctl send 1 reg_write present_
expect present_position vornakctl send 1 read present_
expect goal_position vornakctl send 254 sync_write goal_
refuse goal_position vornakctl send 254 sync_write goal_position 1:512 goal_

# Files where a file goes: record FILE ID..., play FILE.
expect "$work/wave.json" vornakctl play "$work/wa"
expect "$work/wave.json" vornakctl --time 5 record "$work/wa"
refuse "$work/wave.json" vornakctl record "$work/wave.json" "$work/wa"
echo "completion: all offered as expected"

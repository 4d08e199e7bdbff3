#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of vornakctl as a user meets it: commands, --port from the system's ports
# (a COM link of the port directory here), register names for read, only the writable ones for
# write. Usage: completion.sh VORNAKCTL COMPLETION_FILE
set -eu
ctl=$1 completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/ports"
ln -s "$ctl" "$work/bin/vornakctl"
ln -s /dev/null "$work/ports/COM7"
export PATH="$work/bin:$PATH" VORNAK_PORT_DIR="$work/ports"
# shellcheck source=/dev/null
source "$completion"

# What the completion offers for the words given (the last one being completed).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _vornakctl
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
echo "completion: all offered as expected"

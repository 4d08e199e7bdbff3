#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The technician's cycle from a shell script against vornak-sim: scan, read the version, back up,
# flash, restore. Usage: cycle.sh VORNAK_SIM VORNAKCTL SOURCE_DIR
set -eu
sim=$1 ctl=$2 source=$3
work=$(mktemp -d)
"$sim" --link "$work/bus" > "$work/sim.out" 2>&1 &
simPid=$!
# On a failure the log shows the step (each is traced) and what the tools wrote.
trap 'status=$?; [ "$status" -eq 0 ] || for f in "$work"/*.json "$work"/*.out; do echo "--- $f"; cat "$f"; done
      kill "$simPid" 2>/dev/null; wait "$simPid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "$work/bus" ] && break; sleep 0.1; done
port="--port $work/bus"
set -x

# Six servos at three rates; ID 1 among them.
$ctl $port scan --rates all --json > "$work/scan.json"
grep -q '"found":6' "$work/scan.json"
grep -q '"id":1,"rate":1000000' "$work/scan.json"

$ctl $port read 1 firmware_version | grep -q 'firmware_version = 2.3'
$ctl $port write 1 max_torque=640 return_delay_time=40
$ctl $port backup 1 "$work/servo1.json"
$ctl $port flash 1 "$source/firmware/samples/talvin_3.0.bin" > "$work/flash.out"
$ctl $port read 1 firmware_version | grep -q 'firmware_version = 3.0'
$ctl $port reset 1
$ctl $port read 1 max_torque | grep -q 'max_torque = 1023'
$ctl $port restore 1 "$work/servo1.json"
$ctl $port --json read 1 max_torque | grep -q '"raw":640'

# A servo that is not there, and a file that is not a backup.
status=0; $ctl $port ping 42 2> /dev/null || status=$?
[ "$status" -eq 2 ]
echo 'not json' > "$work/bad.json"
status=0; $ctl $port restore 1 "$work/bad.json" 2> /dev/null || status=$?
[ "$status" -eq 1 ]
echo "cycle passed"

# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for vornakctl: commands, options, the ports the system has (`vornakctl ports`),
# register names (writable ones only after write), files.
set -l commands scan ping read write dump reset backup restore flash registers monitor ports help
complete -c vornakctl -f
for command in 'scan:find the servos' 'ping:ping one servo' 'read:read a register' 'write:write registers' \
        'dump:every register' 'reset:factory settings' 'backup:save the EEPROM registers' \
        'restore:write a backup back' 'flash:upload firmware' 'registers:list the registers' \
        'monitor:every packet, decoded' 'ports:the serial ports' 'help:help on a command'
    set -l parts (string split -m 1 : -- $command)
    complete -c vornakctl -n "not __fish_seen_subcommand_from $commands" -a $parts[1] -d $parts[2]
end
complete -c vornakctl -n "__fish_seen_subcommand_from help" -a "$commands"
complete -c vornakctl -l port -x -d 'serial port' -a "(vornakctl ports 2>/dev/null | awk '{print \$1; if (\$2 != \"-\") print \$2}')"
complete -c vornakctl -l rate -x -d 'line speed' -a '1000000 500000 250000 115200 57600 19200'
complete -c vornakctl -l rates -x -d 'scan: line speeds' -a all
complete -c vornakctl -l simulate -d 'an in-process simulated bus'
complete -c vornakctl -l sim-servo -x -d 'a simulated servo ID@BAUD'
complete -c vornakctl -l json -d 'one JSON object per result'
complete -c vornakctl -l timeout -x -d 'the wait for each answer, ms'
complete -c vornakctl -l ids -x -d 'scan: IDs A-B'
complete -c vornakctl -l paced -d "scan: the GUI search's pacing"
complete -c vornakctl -s h -l help -d help
complete -c vornakctl -l version -d 'the version'
complete -c vornakctl -n "__fish_seen_subcommand_from read" -a "(vornakctl registers 2>/dev/null | awk '{print \$2}')"
complete -c vornakctl -n "__fish_seen_subcommand_from write" -a "(vornakctl registers 2>/dev/null | awk '\$6 == \"rw\" {print \$2 \"=\"}')"
complete -c vornakctl -n "__fish_seen_subcommand_from backup restore flash" -F

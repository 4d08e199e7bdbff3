# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion for vornakctl: commands, the options (each command's own after it), the ports the
# system has (`vornakctl ports`), register names (writable ones only after write), the instructions
# of send, files.
set -l commands scan ping read write dump reset backup restore flash check send registers monitor record play ports help
set -l instructions ping read write reg_write action reset boot sync_write
set -l before "not __fish_seen_subcommand_from $commands"
complete -c vornakctl -f
for command in 'scan:find the servos' 'ping:ping one servo' 'read:read a register' 'write:write registers' \
        'dump:every register' 'reset:factory settings' 'backup:save the EEPROM registers' \
        'restore:write a backup back' 'flash:upload firmware' 'check:check each servo' \
        'send:one packet and its answer' 'registers:list the registers' 'monitor:every packet, decoded' \
        'record:record positions into a file' 'play:play a recording or its poses' 'ports:the serial ports' \
        'help:help on a command'
    set -l parts (string split -m 1 : -- $command)
    complete -c vornakctl -n $before -a $parts[1] -d $parts[2]
end
complete -c vornakctl -n "__fish_seen_subcommand_from help" -a "$commands"

# The options every command takes.
complete -c vornakctl -l port -x -d 'serial port' -a "(vornakctl ports 2>/dev/null | awk '{print \$1; if (\$2 != \"-\") print \$2}')"
complete -c vornakctl -l rate -x -d 'line speed' -a '1000000 500000 250000 115200 57600 19200'
complete -c vornakctl -l simulate -d 'an in-process simulated bus'
complete -c vornakctl -l sim-servo -x -d 'a simulated servo ID@BAUD'
complete -c vornakctl -l json -d 'one JSON object per result'
complete -c vornakctl -l timeout -x -d 'the wait for each answer, ms'
complete -c vornakctl -s h -l help -d help
complete -c vornakctl -l version -d 'the version'

# Each command's own options: after it, or before any command.
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from scan" -l ids -x -d 'scan: IDs A-B'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from scan" -l rates -x -d 'scan: line speeds' -a all
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from scan" -l paced -d "scan: the GUI search's pacing"
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from check" -l move -d 'check: also a small move and back'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from check" -l junit -r -F -d 'check: a JUnit XML report'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from send" -l yes -d 'send: confirm beforehand'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from flash" -l recover -d 'flash: a servo whose firmware no longer starts'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from record monitor" -l hz -x -d 'rounds a second'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from record monitor" -l plot -x -d "to PlotJuggler's UDP server, HOST:PORT"
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from record play" -l time -x -d 'stop after S seconds'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from record" -l torque-off -d 'record: torque off first, to move them by hand'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l speed -x -d 'play: times the recorded pace'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l loop -d 'play: again and again'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l poses -d "play: the file's poses"
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l torque-on -d 'play: turn the torque on where it is off'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l limp -d 'play: limp at a stop'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l map -x -d 'play: servo A plays on servo B, A=B,...'
complete -c vornakctl -n "$before; or __fish_seen_subcommand_from play" -l dry-run -d 'play: check and print every step, send nothing'

# Arguments: registers (also for send's read, write and reg_write), send's instruction, files.
complete -c vornakctl -n "__fish_seen_subcommand_from read" -a "(vornakctl registers 2>/dev/null | awk '{print \$2}')"
complete -c vornakctl -n "__fish_seen_subcommand_from write reg_write" -a "(vornakctl registers 2>/dev/null | awk '\$6 == \"rw\" {print \$2 \"=\"}')"
complete -c vornakctl -n "__fish_seen_subcommand_from sync_write" -a "(vornakctl registers 2>/dev/null | awk '\$6 == \"rw\" {print \$2}')"
complete -c vornakctl -n "__fish_seen_subcommand_from send; and not __fish_seen_subcommand_from $instructions" -a "$instructions" -d instruction
complete -c vornakctl -n "__fish_seen_subcommand_from backup restore flash record play" -F

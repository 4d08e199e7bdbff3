// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlHelp.h"

#include <algorithm>

namespace CtlHelp {

namespace {

// Holds the help of the commands as one constant table and builds the help texts from it. Find
// picks an entry by its name, Overview puts the usage and summary of each entry on a line, and
// Page joins one entry's usage with its details. An entry gives its name, usage, summary and
// details in that order, and the order of the entries is the order the overview shows. Names have
// to stay unique, because the lookup stops at the first match. Nothing here prints or changes
// state: callers get strings, or views into the table.
constexpr Topic kTopics[] = {
    {"scan", "scan", "find the servos: every ID at --rate, or at each of --rates",
     R"(Pings every ID of --ids at --rate, or at each rate of --rates. The fast scan waits for each
ID only as long as its answer takes at that rate and skips a rate at which a broadcast ping draws
no byte; --paced pings as the GUI's search does. Every servo found is asked once more alone: two
servos with one ID show as "duplicate ID".

Options:
  --ids A-B           IDs to ping, default 0-253
  --rates LIST|all    comma-separated line speeds, or the six of the search
  --paced             the GUI search's pacing instead of the fast scan
  --timeout MS        the wait for each ID

Example: vornakctl --port /dev/ttyUSB0 scan --rates all
)"},
    {"ping", "ping ID", "ping one servo",
     R"(Pings servo ID at --rate and prints its error byte. Exit code 2 when it does not answer.

Example: vornakctl --port /dev/ttyUSB0 ping 1
)"},
    {"read", "read ID NAME|ADDR [N]", "read a register by name, or N bytes from an address",
     R"(Reads one register by name (see `vornakctl registers`), or N bytes (default 1) from an
address 0-255, with the registers among them decoded.

Examples: vornakctl --port COM3 read 1 present_position
          vornakctl --port COM3 read 1 36 8
)"},
    {"write", "write ID NAME=VALUE...", "write registers (ranges checked first; a refusal sends nothing)",
     R"(Writes registers by name and reads each back. Every value is checked against the register
table before anything is sent; a refusal writes nothing. status_return_level, baud_rate and id go
last, and the command follows the servo to a new ID or rate. moving_speed takes a signed value
(-300), baud_rate a code or a line speed (57600); values are decimal or 0x hexadecimal.

Example: vornakctl --port /dev/ttyUSB0 write 1 max_torque=640 return_delay_time=40
)"},
    {"dump", "dump ID", "every register, raw and decoded",
     R"(Reads the whole control table of servo ID: address, name, memory, access, raw value and
its text.
)"},
    {"reset", "reset ID", "restore the servo's factory settings (ID 1, 1000000 baud)",
     R"(Sends RESET and confirms the servo as ID 1 at 1000000 baud, its factory settings.
)"},
    {"backup", "backup ID FILE.json", "save model, firmware and every EEPROM register",
     R"(Saves the servo's model, firmware and every EEPROM register that can be written, by name,
to FILE.json; the file is written whole or not at all.
)"},
    {"restore", "restore ID FILE.json", "write a backup back (ID and baud rate last) and compare",
     R"(Reads FILE.json before the port is opened (a regular file of at most 64 KiB) and checks
all of it — JSON, format, every key, every range — and then the servo's model; writes
status_return_level, baud_rate and id last, reads everything back and names each register
that differs. A refused file writes nothing.
)"},
    {"flash", "flash ID FILE | flash --recover FILE", "restart into the boot loader and upload FILE with XMODEM-CRC",
     R"(Reads FILE whole before the port is opened (a regular file, at most 1 MiB), restarts servo
ID into its boot loader and uploads the file with XMODEM-CRC at 9600 baud: a bar on a terminal,
a line per block otherwise. A servo left in its boot loader by an upload that failed is flashed
the same way.

With --recover, for a servo whose firmware no longer starts (it answers nothing): the port at the
boot loader's 9600 baud, a download request every 50 ms while you switch the servo off and on
again (a countdown shows the time left; Ctrl+C cancels), then the same upload. --timeout MS sets
how long to wait for the power cycle (default 30000).
)"},
    {"check", "check [IDS]", "the non-destructive check of each servo; exit 0 when all pass",
     R"(Checks each servo of IDS (1 2-4 or 1,3; none: every servo a quick scan finds at --rate within
--ids): it answers a ping, every register reads back within its range, no alarm bit is set, its
voltage and temperature are within its own limits. Never a factory reset, an ID or a rate write.

Options:
  --move              also a small move inside its angle limits and back, torque on, the
                      position reached within a tolerance and time; the servo then left as it
                      was (torque, goal, LED)
  --junit FILE        a JUnit XML report for a production line's CI
  --json              one object per servo, then a summary

Exit code 0 only when every servo passes, 5 when one fails, 2 when none answered.
)"},
    {"send", "send ID INSTRUCTION [PARAMS...]", "one packet, shown before it goes out, and its decoded answer",
     R"(Builds one packet: INSTRUCTION by name (ping, read, write, reg_write, action, reset, boot,
sync_write) or number; PARAMS as register names (read), NAME=VALUE (write), ID:VALUE (sync_write) or
raw hex bytes (1E 00). Shows its bytes, sends it and prints the answer as the packet monitor decodes
it, paired with the request. A write of id, baud_rate or status_return_level, or a RESET, asks
first (y on a terminal; --yes confirms beforehand).
)"},
    {"registers", "registers", "list the register names, addresses and ranges",
     R"(The register table: address, name, size, memory, access (r or rw) and the values a write
may set. Opens no port.
)"},
    {"monitor", "monitor [ID...]", "every packet on the line, decoded, until Ctrl+C (or --timeout MS)",
     R"(Listens to the port and prints every packet another master sends and the servos answer,
decoded as the GUI's packet monitor shows it, until Ctrl+C or for --timeout MS. With IDs it reads
those servos' status itself, --hz rounds a second (default 25). With --json one object per row:
time_ms (a number, from the start), direction, baud, id, raw (the bytes in hex), decoded, dropped
(bytes the monitor could not keep so far); the last object is the summary.

Options:
  --hz N              status rounds a second of the IDs given (default 25)
  --plot HOST:PORT    every servo value the answers carry, as JSON over UDP to PlotJuggler
)"},
    {"record", "record FILE ID...", "record the servos' positions into FILE until Ctrl+C or --time S",
     R"(Records the present positions of the servos given, as fast as the line allows or --hz
times a second, into FILE (JSON; a name ending in .csv: a table), until Ctrl+C or --time S. Move
the servos by hand with --torque-off, which turns their torque off first.

Options:
  --hz N              rounds a second (default: as fast as the line allows)
  --torque-off        turn the servos' torque off first, so that a hand can move them
  --time S            stop after S seconds (as Ctrl+C does)
  --plot HOST:PORT    every sample to PlotJuggler's UDP server (JSON)
)"},
    {"play", "play FILE", "play a recording as recorded, or its poses; Ctrl+C stops the servos",
     R"(Plays a recording at its recorded timing, or its poses. Before anything moves every servo's
angle limits, torque and position are read: a goal outside the limits (named with its servo and
frame) or a servo with its torque off refuses the whole motion, and nothing is sent. Ctrl+C stops:
nothing queued goes out after it, and the servos hold where they are (or go limp with --limp).

Options:
  --speed F           0.1..10 times the recorded pace (default 1)
  --loop              again and again, until Ctrl+C or --time
  --poses             the file's poses, each in its move time, not its recording
  --torque-on         turn on the torque of servos that have it off (else refused)
  --limp              at a stop let the servos go limp (default: they hold where they are)
  --map A=B,...       the file's servo A plays on servo B
  --dry-run           read and check the servos, print every step, send nothing
  --time S            stop after S seconds (as Ctrl+C does)
)"},
    {"ports", "ports", "the serial ports: device, COM name, driver, USB IDs, latency, access",
     R"(Lists the serial ports without opening any: the COMn links of the port directory (a
vornak-sim among them) and the USB, ACM and hardware serial devices, each with the COM number
that opens it, its driver, USB vendor:product and serial number, a USB adapter's latency timer,
its /dev/serial/by-id name, and why this user may not open it where that is so (with the fix).
Opens no port.
)"},
    {"help", "help [COMMAND]", "this overview, or one command's page",
     R"(Without a command: the overview. With one: that command's page (also COMMAND --help).
)"},
};

}  // namespace

// A view of the table itself, not a copy. The table lives as long as the program, so the span and
// the pointers Find returns stay valid throughout, and an added entry is included with no count to
// update.
std::span<const Topic> Topics() { return kTopics; }

// Compares the whole name, upper and lower case included: "read" finds its entry, while "Read" and
// "rea" give null. A caller has to test for null before it passes the entry on to Page, which
// takes a reference.
const Topic* Find(std::string_view name) {
    // The loop variable has to be a reference, since its address is returned: that way it points
    // into the table. With a copy it would point to a local that is gone when the function
    // returns.
    for (const Topic& topic : kTopics)
        if (topic.name == name) return &topic;
    return nullptr;
}

// Joins a heading, one line for each table entry and a fixed block of options and exit codes. A
// new command therefore appears here through its table entry alone, while a new general option has
// to be written into the fixed block by hand.
std::string Overview() {
    std::string text = "Usage: vornakctl [OPTIONS] COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Topic& topic : kTopics) {
        // A copy of its own, because the table's text is constant and the padding below changes
        // the length.
        std::string usage(topic.usage);
        // Pads the usage to 26 characters but leaves at least two spaces before the summary. "ping
        // ID" has 7 characters: the larger of 9 and 26 is 26, so 19 spaces follow. "flash ID FILE
        // | flash --recover FILE" has 36, so it grows to 38; a plain resize to 26 would cut it
        // off. The explicit size_t is needed because the two arguments differ in type and max
        // could not deduce one.
        usage.resize(std::max<size_t>(usage.size() + 2, 26), ' ');
        // With the indent of two, summaries line up after 28 characters for usages of up to 24. A
        // longer usage pushes only its own summary to the right. The line break is added here
        // because the summaries in the table carry none.
        text += "  " + usage + std::string(topic.summary) + "\n";
    }
    // The raw string starts with a line break, which leaves the blank line between the last
    // command and the options. The defaults and exit codes below are plain text, not built from
    // the program's constants: if the value of kExitNoAnswer changed, the "2 no answer" here would
    // have to be changed with it. The same holds for numbers in the table's details, such as the
    // boot loader's 9600 baud.
    text += R"(
Options:
  --port COMn|PATH          the serial port (see `vornakctl ports`; COMn: the port directory or
                            the n-th device, see vornakctl(1))
  --rate R                  line speed, default 1000000
  --simulate                an in-process simulated bus (servos 1-4 at 1000000, 5 at 115200,
                            6 at 57600); --sim-servo ID@BAUD[:key=value,...] sets its servos
  --json                    one JSON object per result line
  --timeout MS              the wait for each answer (scan: for each ID; monitor: how long)
  --help                    this text (COMMAND --help: that command's)
  --version                 the program's version

Values: decimal or 0x hexadecimal; moving_speed takes a signed value (-300), baud_rate a code or
a line speed (57600).

Exit codes: 0 success, 1 usage, 2 no answer, 3 port, 4 servo reported an error,
5 verification failed, 6 the results could not be written. Errors go to standard error, one line
each.
)";
    // The text already ends with a line break from the raw string, so one added when printing it
    // would show as an empty line.
    return text;
}

// Puts the usage line, a blank line, the entry's details and a pointer to the general options
// together. For the ping entry the first line reads "Usage: vornakctl [OPTIONS] ping ID". The
// general options are not repeated, so they are described only in Overview.
std::string Page(const Topic& topic) {
    // Each details text ends with its own line break, so the one that opens the closing sentence
    // makes a blank line; details without it would lose that gap. Usage is converted to
    // std::string first because two string literals cannot be joined with +, and one operand has
    // to be a string for the rest of the chain to work.
    return "Usage: vornakctl [OPTIONS] " + std::string(topic.usage) + "\n\n" + std::string(topic.details) +
           "\nThe options every command takes: vornakctl --help\n";
}

}  // namespace CtlHelp

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimOptions.h"

#include <charconv>

namespace {
// Turns the command line into a CSimOptions value and supplies the help text and the default set
// of servos. Parse walks the arguments once from left to right, handling options without a value
// first and then those that consume the next argument. Servo descriptions are handed on to
// SimServoConfig::Parse, and the numbers are checked here. The first bad argument ends the parse
// with a message and no options, so a caller never gets a half-filled result.
constexpr int kMostLatencyMs = 255;  // an FTDI chip's latency timer is one byte
}  // namespace

std::vector<SimServoConfig> CSimOptions::DefaultServos() {
    std::vector<SimServoConfig> servos;
    // The mixed rates give a program something to search for: a servo hears only its own rate, so
    // ID 5 stays silent until the line is set to 115200.
    const std::pair<uint8_t, uint32_t> defaults[] = {
        {1, 1000000}, {2, 1000000}, {3, 1000000}, {4, 1000000}, {5, 115200}, {6, 57600}};
    for (auto [id, baud] : defaults) {
        // A fresh config on each pass, so everything but ID and rate keeps SimServoConfig's own
        // defaults.
        SimServoConfig servo;
        servo.id = id;
        servo.baud = baud;
        servos.push_back(servo);
    }
    return servos;
}

std::string CSimOptions::Help() {
    // The text is written by hand and nothing ties it to the code: the default servos, the latency
    // range and the option names must be changed here whenever DefaultServos, kMostLatencyMs or
    // Parse change. As a raw string it ends at the first closing parenthesis followed directly by
    // a double quote, so the text must not contain that pair.
    return R"(Usage: vornak-sim [options]
A simulated bus of smart servos behind a pseudo-terminal. Prints the device path on the first
line, then runs until interrupted (Ctrl+C). Point Vornak or any serial tool at that path, at
COM N (--com) or at a link (--link).

Options:
  --servo ID@BAUD[:key=value,...]   a servo (repeatable; the first replaces the default set)
        ID 0..253; BAUD one of 1000000 500000 250000 115200 57600 19200. Keys:
          model=M    model code, control-table address 1 (default 1)
          fw=F       firmware version, address 2 (default 23, shown as 2.3)
          pos=P      output position at start, 0..1023 (default 512)
          volts=V    supply voltage (default 12.0; the reading carries ±0.1 V of noise)
          temp=T     ambient temperature in °C (default 30; the motor warms with load)
          drift=D    how fast the free output wanders with torque off, position units per
                     second (default 20; 0 = it stays where it is put)
          hand=H     a hand moves the free output instead (a movement to record): sine:A:MS
                     or triangle:A:MS swing A units either side of where it was, a period
                     every MS ms; file:PATH follows the lines "MS POSITION" of a file (times
                     from 0, straight between points, the last one held; no comma in PATH)
          mute=N     a fault: the boot loader neither stores nor answers the N-th block of
                     each upload, as if it were lost on the wire (default 0 = none)
        Where servos differ from one another:
          idanswer=old|new  which ID answers a write that changes the ID: the old one
                     (default) or the new one
          eeprom=MS  busy for MS ms (0..1000, default 0) after a write to addresses 0..23
                     (the EEPROM), from the end of its answer or, unanswered, of the command:
                     a packet that starts in that time is not heard
          alarm=BITS standing alarm bits (0..255 or 0x00..0xFF, default 0) in the error byte
                     of every answer; they light the LED and shut the torque off through the
                     alarm masks like the servo's own conditions
          level=L    Status Return Level at start: 0 PING only, 1 PING and READ, 2 all
                     (default 2)
        Faults to find:
          broken=1   its application does not start: it answers nothing, BOOT included; after
                     a power cycle (only in-process: CSimBus::PowerCycle) its boot loader waits
                     1 s at 9600 baud for a download request, and an upload mends it
          stuck=1    the output is jammed: it never moves; the load reads full toward the goal
          set=A:V    control-table byte A (0..49) holds V (0..255) at start, also a value no
                     write may set (a corrupted EEPROM); repeatable
        Example: --servo 1@1000000:hand=sine:150:2000 --servo 7@115200:model=1,fw=23,idanswer=new,eeprom=30
  --com N      register the device as COM N in the port directory ($VORNAK_PORT_DIR, else
               $XDG_RUNTIME_DIR/vornak/ports, else /tmp/vornak-<uid>/ports); removed on exit
  --link PATH  make a symlink PATH to the device; removed on exit
  --trace      print every packet on the wire, both ways, with time, line speed and decoding:
               "→ 1 READ 36 8" is the program's, "← 1 ERR 00 …" a servo's answer
  --seed N     seed of the servos' noise and drift and of the line's corruption (default 1);
               equal seeds, equal runs
  --echo       the adapter hears its own transmission: every byte written comes straight back
  --latency MS a USB adapter's latency timer (0..255, default 0 = none; real adapters default to
               16): bytes to the program, answers and echoes, are handed on in packets, each when
               MS ms have passed since its first byte or at once when it holds 62 bytes
  --corrupt N  a noisy line: each byte on the wire, either way, has one bit flipped with a
               probability of 1 in N (default 0 = never); the trace shows the wire's bytes
  --help       this text
  --version    the program's version

Default servos: IDs 1-4 at 1000000, ID 5 at 115200, ID 6 at 57600; model 1, firmware 23.

The servos: they hear only bytes sent at their own baud rate (±3 %); every byte takes 10
bit-times; answers follow after the Return Delay Time (2 µs units, factory 250). Instructions
PING, READ, WRITE, REG WRITE + ACTION, RESET, BOOT, SYNC WRITE; broadcast ID 254 is executed by
all and answered only for PING, several answers colliding as a wired AND. Status Return Level
0/1/2. RESET restores factory values: ID 1, 1000000 baud, Return Delay 250, angle limits
0..1023, temperature limit 80 °C, voltage limits 6.0..14.0 V, Max Torque 1023, Status Return
Level 2, Alarm LED and Alarm Shutdown 0x24 (overload, overheating), torque off; model, firmware
and the uploaded image stay. BOOT starts the boot loader at 9600 baud: 'd' (0x64) is answered
with 'C' (0x43), then XMODEM-CRC blocks (ACK/NAK), EOT (ACK) ends the upload and the servo
returns to its previous rate. An image with the simulated firmware header (see
tools/make_sim_firmware and firmware/samples/) sets the servo's model code and firmware version.
)";
}

// The error pointer may be null when the caller wants no message; it is written only on failure.
// An option given twice is not an error: the later value replaces the earlier one, except that
// --servo adds to the list.
std::optional<CSimOptions> CSimOptions::Parse(const std::vector<std::string>& arguments,
                                              std::string* error) {
    CSimOptions options;
    // Lets only the first --servo empty the list; without it, each further --servo would discard
    // the ones before.
    bool ownServos = false;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help does not end the parse: "--help --servo" still fails, because the second option
        // lacks its value.
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        if (option == "--trace") {
            options.trace = true;
            continue;
        }
        if (option == "--echo") {
            options.echo = true;
            continue;
        }
        // All options without a value have been dealt with above, so whatever arrives here needs
        // one more argument. An unknown option in last place ends up here too, which is why the
        // message names both causes. A new option without a value has to be tested above this
        // line, or it would swallow its neighbour.
        if (i + 1 >= arguments.size()) return fail(option + ": unknown option or missing value");
        const std::string& value = arguments[++i];
        // The number checks below compare the place where from_chars stopped with this end: "16ms"
        // parses as 16 but stops early and is refused. An empty value, or a number too large for
        // its type, is caught by the error code instead.
        const char* end = value.data() + value.size();
        if (option == "--servo") {
            std::string why;
            auto servo = SimServoConfig::Parse(value, &why);
            if (!servo) return fail("--servo " + why);
            if (!ownServos) options.servos.clear();
            ownServos = true;
            options.servos.push_back(*servo);
        } else if (option == "--com") {
            // Read as a signed number, so that "-3" parses and is then refused by the range check
            // along with 0.
            int n = 0;
            auto [ptr, ec] = std::from_chars(value.data(), end, n);
            if (ec != std::errc() || ptr != end || n < 1) return fail("--com: a port number from 1 up");
            options.com = n;
        } else if (option == "--link") {
            // Any text is taken as the path; nothing is created or looked up while parsing.
            options.link = value;
        } else if (option == "--seed") {
            // Parsed straight into the field, whose type sets the accepted range. A failed parse
            // leaves the field as it was, and the options are dropped anyway.
            auto [ptr, ec] = std::from_chars(value.data(), end, options.seed);
            if (ec != std::errc() || ptr != end) return fail("--seed: a whole number");
        } else if (option == "--latency") {
            // A plain int holds values outside the range long enough to refuse them: 256 or -1
            // reaches the comparison unchanged, and only 0 to 255 becomes a duration.
            int ms = 0;
            auto [ptr, ec] = std::from_chars(value.data(), end, ms);
            if (ec != std::errc() || ptr != end || ms < 0 || ms > kMostLatencyMs)
                return fail("--latency: milliseconds 0..255 (0 = none; adapters default to 16)");
            options.latency = std::chrono::milliseconds(ms);
        } else if (option == "--corrupt") {
            // No range check is needed beyond the type's own: 0 leaves the line clean, and 1
            // corrupts every byte, since any number modulo 1 is 0.
            auto [ptr, ec] = std::from_chars(value.data(), end, options.corruptOneIn);
            if (ec != std::errc() || ptr != end)
                return fail("--corrupt: a whole number N, one byte in N corrupted (0 = none)");
        } else {
            // Reached by an unknown option that has another argument after it; that argument has
            // already been taken as its value, but the parse ends here.
            return fail(option + ": unknown option");
        }
    }
    // Options are not checked against one another, so --com and --link may be given together, and
    // a run with no arguments succeeds with the defaults.
    return options;
}

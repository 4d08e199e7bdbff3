// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <thread>

// Ctrl+C (SIGINT) and SIGTERM for a command that runs until it is stopped (record, play,
// monitor), and the time it may run: while it exists those signals only raise CtlSignals' flag; a
// watcher thread turns that flag, or the end of the time, into a stop request on the command's
// stop source, which the motion engine and the monitor's loop obey on their own threads. So a
// signal never cuts a packet or a file short: the command stops its servos, writes what it has,
// and the bus closes the port as after any command. When it goes, they end the program again.
//
// Threads: made and destroyed on the command's thread, one at a time; Token from any thread.
class CCtlInterrupt {
public:
    explicit CCtlInterrupt(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    ~CCtlInterrupt();
    CCtlInterrupt(const CCtlInterrupt&) = delete;
    CCtlInterrupt& operator=(const CCtlInterrupt&) = delete;

    std::stop_token Token() const { return m_source.get_token(); }

private:
    std::stop_source m_source;
    std::jthread m_watcher;  // last: started once the source exists
};

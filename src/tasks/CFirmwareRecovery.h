// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

#include "CWorkerThread.h"
#include "CXmodemUpload.h"

// The recovery of a servo whose application no longer starts: it answers nothing at its rate, so
// BOOT cannot restart it into its boot loader. Its boot loader still runs for a moment after
// every power-up, waiting for a download request. So, with the port at the boot loader's rate
// (BootLoader::kRate; the caller opens it there), a download request goes out every
// kRequestPeriod while the user switches the servo off and on again, until the boot loader
// answers (the ready flag, set by whoever receives its 'C'). The caller then runs the usual
// upload (CXmodemUpload) on the same line: the boot loader stays in its session and answers that
// upload's handshake as after a restart. `vornakctl flash --recover` and the Download page's
// "Recover" run it.
//
// Threads: Start, Cancel and Running on the owner's thread. The run has a CWorkerThread of its
// own, which sends on the line, polls the flag and calls the host: Countdown whenever the whole
// seconds left change (the first at the start), then Finished once — except after Cancel, whose
// caller knows. Cancel ends the wait at once and joins (within one pause). Nothing here opens,
// closes or re-rates the port: after a time-out or a Cancel the caller reopens it at the servo's
// rate.
class CFirmwareRecovery {
public:
    // Short enough to catch a boot loader that waits a fraction of a second after power-up; one
    // request byte takes about 1 ms at 9600 baud.
    static constexpr std::chrono::milliseconds kRequestPeriod{50};
    static constexpr std::chrono::milliseconds kDefaultWait{30000};

    struct Outcome {
        enum class Result { kCaught, kTimedOut, kCancelled };
        Result result = Result::kTimedOut;
        std::string text;  // one line for the user
        bool Caught() const { return result == Result::kCaught; }
    };

    class Host {
    public:
        virtual ~Host() = default;
        virtual void Countdown(int secondsLeft) = 0;
        virtual void Finished(const Outcome& outcome) = 0;
    };

    CFirmwareRecovery(CXmodemUpload::Flags& flags, Host& host, IWorkerWaits& waits)
        : m_flags(flags), m_host(host), m_worker(waits) {}

    // Starts sending the requests on line (which must outlive the run) for at most wait. A run
    // still going is cancelled first.
    void Start(CXmodemUpload::Line& line, std::chrono::milliseconds wait = kDefaultWait);
    void Cancel() { m_worker.Cancel(); }
    bool Running() const { return m_worker.Running(); }

private:
    void Run(CXmodemUpload::Line& line, std::chrono::milliseconds wait);

    CXmodemUpload::Flags& m_flags;
    Host& m_host;
    CWorkerThread m_worker;
};

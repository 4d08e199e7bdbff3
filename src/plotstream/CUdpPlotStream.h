// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "ServoSample.h"

// Live samples to a plotting program (PlotJuggler's UDP server, JSON parser): one datagram per
// sample, in PlotJuggler's JSON form (PlotJugglerJson), to the host and port the user sets.
//
// Off by default, and off it has no socket: nothing is sent. Send never waits: the socket does not
// block, and a datagram the system cannot take at once (its buffer full, the network down, the
// host unreachable) is dropped and counted, so the line and the windows never wait for the plot.
//
// Threads: Start and Stop on the owner's thread (Start may wait once for the name service when the
// host is a name, not an address; an address is used as it is). Send, Sent and Dropped from any
// thread, also while Start or Stop runs: a send finds the stream on or off, never half of it.
class CUdpPlotStream {
public:
    CUdpPlotStream() = default;
    ~CUdpPlotStream();
    CUdpPlotStream(const CUdpPlotStream&) = delete;
    CUdpPlotStream& operator=(const CUdpPlotStream&) = delete;

    // Sends to target ("HOST:PORT", "[IPv6]:PORT") from now on; false with one line in *why, the
    // stream as it was.
    bool Start(const std::string& target, std::string* why);
    void Stop();
    bool IsOn() const;

    // One message for these servos at when (the moment they were read).
    void Send(std::span<const ServoSample> servos,
              std::chrono::system_clock::time_point when = std::chrono::system_clock::now());
    uint64_t Sent() const { return m_sent.load(); }
    uint64_t Dropped() const { return m_dropped.load(); }

    // HOST and PORT of "HOST:PORT" or "[HOST]:PORT" (PORT 1..65535); none with *why.
    struct Target {
        std::string host;
        std::string port;
    };
    static std::optional<Target> ParseTarget(const std::string& target, std::string* why);

private:
    mutable std::mutex m_lock;  // the socket and its address; held only for one sendto
    int m_fd = -1;
    sockaddr_storage m_address{};
    socklen_t m_addressLength = 0;
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_dropped{0};
};

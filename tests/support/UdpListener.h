// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

// A UDP socket on the loopback with a port of its own, as PlotJuggler's UDP server listens: what
// a live-data stream sends to Target() arrives here, one datagram at a time.
class UdpListener {
public:
    UdpListener() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~UdpListener() { ::close(m_fd); }
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;

    bool Bound() const { return m_port != 0; }
    std::string Target() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The next datagram, or none within the time.
    std::optional<std::string> Receive(int timeoutMs) {
        pollfd in{m_fd, POLLIN, 0};
        if (::poll(&in, 1, timeoutMs) <= 0) return std::nullopt;
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0) return std::nullopt;
        return std::string(buffer, static_cast<size_t>(n));
    }

private:
    int m_fd;
    uint16_t m_port = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CUdpPlotStream.h"

#include <netdb.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "PlotJugglerJson.h"
#include "PlotStreamTexts.h"

// Turns a HOST:PORT text into an open UDP socket and sends each sample through it as one datagram.
// Start does the slow parts (parsing, name lookup, opening) on local variables and takes the lock
// only to swap the new descriptor and address in, so a failed Start leaves the old stream running.
// Stop swaps -1 in; m_fd below zero is what IsOn and Send take as off.
CUdpPlotStream::~CUdpPlotStream() { Stop(); }

std::optional<CUdpPlotStream::Target> CUdpPlotStream::ParseTarget(const std::string& target,
                                                                  std::string* why) {
    // The last colon splits, so "[::1]:9870" gives "[::1]" and "9870". Without a colon both parts
    // stay empty and the check below refuses the target.
    const size_t colon = target.rfind(':');
    Target parsed;
    if (colon != std::string::npos) {
        parsed.host = target.substr(0, colon);
        parsed.port = target.substr(colon + 1);
    }
    if (parsed.host.size() > 2 && parsed.host.front() == '[' && parsed.host.back() == ']')
        parsed.host = parsed.host.substr(1, parsed.host.size() - 2);
    // At most five digits, so std::stoi can neither throw nor overflow; "99999" passes here and
    // fails the range check.
    const bool digits = !parsed.port.empty() && parsed.port.size() <= 5 &&
                        parsed.port.find_first_not_of("0123456789") == std::string::npos;
    const int port = digits ? std::stoi(parsed.port) : 0;
    if (parsed.host.empty() || port < 1 || port > 65535) {
        if (why) *why = PlotStreamTexts::BadTarget(target);
        return std::nullopt;
    }
    return parsed;
}

bool CUdpPlotStream::Start(const std::string& target, std::string* why) {
    const auto parsed = ParseTarget(target, why);
    if (!parsed) return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int status =
            ::getaddrinfo(parsed->host.c_str(), parsed->port.c_str(), &hints, &found);
        status != 0) {
        if (why) *why = PlotStreamTexts::NoSuchHost(parsed->host, ::gai_strerror(status));
        return false;
    }
    int fd = -1;
    const addrinfo* used = nullptr;
    // Stops at the first address whose socket opens, so used then points at the entry that fd
    // belongs to.
    for (const addrinfo* each = found; each && fd < 0; each = each->ai_next) {
        fd = ::socket(each->ai_family, each->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      each->ai_protocol);
        used = each;
    }
    if (fd < 0) {
        if (why) *why = PlotStreamTexts::NoSocket(std::strerror(errno));
        ::freeaddrinfo(found);
        return false;
    }
    int old = -1;
    {
        std::lock_guard lock(m_lock);
        old = std::exchange(m_fd, fd);
        // Copied, because used points into the list that is freed below.
        std::memcpy(&m_address, used->ai_addr, used->ai_addrlen);
        m_addressLength = used->ai_addrlen;
    }
    ::freeaddrinfo(found);
    // Send holds the lock through its sendto, so after the swap no send can still be using the old
    // descriptor.
    if (old >= 0) ::close(old);
    return true;
}

void CUdpPlotStream::Stop() {
    int old = -1;
    {
        std::lock_guard lock(m_lock);
        old = std::exchange(m_fd, -1);
    }
    if (old >= 0) ::close(old);
}

bool CUdpPlotStream::IsOn() const {
    std::lock_guard lock(m_lock);
    return m_fd >= 0;
}

void CUdpPlotStream::Send(std::span<const ServoSample> servos,
                          std::chrono::system_clock::time_point when) {
    if (!IsOn()) return;  // off: not even the text is made
    const std::string message = PlotJugglerJson::Message(when, servos);
    std::lock_guard lock(m_lock);
    // Asked again: Stop may have run while the text was being made without the lock.
    if (m_fd < 0) return;
    const ssize_t sent = ::sendto(m_fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&m_address), m_addressLength);
    if (sent == static_cast<ssize_t>(message.size()))
        m_sent.fetch_add(1);
    else
        m_dropped.fetch_add(1);
}

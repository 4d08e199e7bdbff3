// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CPortMap.h"
#include "CPseudoTerminal.h"

// The far end of a serial line for tests: the master side of a pseudo-terminal whose slave is
// registered as COM 3 in a private port directory.
class PtyPeer {
public:
    static constexpr int kPort = 3;

    PtyPeer() {
        char pattern[] = "/tmp/vornak-test-XXXXXX";
        m_dir = ::mkdtemp(pattern);
        m_map = CPortMap(m_dir + "/ports", m_dir + "/dev", [](const std::string&) { return false; });
        m_map.Register(kPort, m_pty.SlavePath());
    }
    ~PtyPeer() { std::filesystem::remove_all(m_dir); }

    const CPortMap& Map() const { return m_map; }
    const CPseudoTerminal& Pty() const { return m_pty; }
    const std::string& Dir() const { return m_dir; }

    void Write(const std::vector<uint8_t>& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(m_pty.MasterFd(), bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                pollfd out{m_pty.MasterFd(), POLLOUT, 0};
                ::poll(&out, 1, 100);
            }
        }
    }

    // Everything that arrives until count bytes are in, or until the time is up.
    std::vector<uint8_t> Read(size_t count, int timeoutMs) const {
        std::vector<uint8_t> bytes;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd in{m_pty.MasterFd(), POLLIN, 0};
            if (::poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
            uint8_t chunk[512];
            ssize_t n = ::read(m_pty.MasterFd(), chunk, sizeof chunk);
            if (n > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }
    // Everything that arrives within the time.
    std::vector<uint8_t> ReadFor(int ms) const { return Read(SIZE_MAX, ms); }

private:
    CPseudoTerminal m_pty;
    std::string m_dir;
    CPortMap m_map;
};

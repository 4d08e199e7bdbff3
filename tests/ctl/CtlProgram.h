// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "CPseudoTerminal.h"

// The vornakctl program run as a user runs it: its standard output a pipe the test reads (and may
// close, as `| head -1` does), a terminal (a pseudo-terminal's slave) or a file; standard error a
// pipe. The test may signal it; Wait gives its exit status and everything it wrote.
class CtlProgram {
public:
    enum class Out { kPipe, kTerminal, kFile };

    CtlProgram(const std::vector<std::string>& arguments, Out out = Out::kPipe, const std::string& file = {},
               const std::function<void()>& inChild = {}) {
        int outPipe[2] = {-1, -1}, errPipe[2];
        if (out == Out::kPipe && ::pipe2(outPipe, O_CLOEXEC) != 0) return;
        if (::pipe2(errPipe, O_CLOEXEC) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            int to = -1;
            if (out == Out::kPipe) to = outPipe[1];
            if (out == Out::kTerminal) to = ::open(m_terminal.SlavePath().c_str(), O_RDWR | O_NOCTTY);
            if (out == Out::kFile) to = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(to, STDOUT_FILENO);
            ::dup2(errPipe[1], STDERR_FILENO);
            // The test runner may ignore some signals; the program starts as a shell starts it.
            for (int sig : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) ::signal(sig, SIG_DFL);
            if (inChild) inChild();
            std::vector<char*> argv{const_cast<char*>(VORNAKCTL_PROGRAM)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(VORNAKCTL_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(errPipe[1]);
        m_err = errPipe[0];
        if (out == Out::kPipe) {
            ::close(outPipe[1]);
            m_out = outPipe[0];
        } else if (out == Out::kTerminal) {
            m_out = m_terminal.MasterFd();
            m_ownOut = false;
        }
    }
    ~CtlProgram() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
        if (m_out >= 0 && m_ownOut) ::close(m_out);
        if (m_err >= 0) ::close(m_err);
    }

    // Reads standard output until it holds text (true) or limit has passed.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_printed.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }
    // The reader goes away, as `head` does after its lines.
    void CloseOutput() {
        if (m_out >= 0 && m_ownOut) ::close(m_out);
        m_out = -1;
    }
    void Signal(int signal) const { ::kill(m_pid, signal); }

    // Waits for the end; the raw wait status.
    int Wait() {
        while (m_out >= 0 && ReadSome(50)) {
        }
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) ReadSome(20);
        m_reaped = true;
        while (m_out >= 0 && ReadSome(0)) {
        }
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_err, buffer, sizeof buffer)) > 0;) m_errors.append(buffer, static_cast<size_t>(n));
        return status;
    }
    const std::string& Printed() const { return m_printed; }
    const std::string& Errors() const { return m_errors; }

private:
    // One read of standard output within ms; false at its end or when nothing came.
    bool ReadSome(int ms) {
        if (m_out < 0) return false;
        pollfd fd{m_out, POLLIN, 0};
        if (::poll(&fd, 1, ms) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) return false;
        m_printed.append(buffer, static_cast<size_t>(n));
        return true;
    }

    CPseudoTerminal m_terminal;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_out = -1, m_err = -1;
    bool m_ownOut = true;
    std::string m_printed, m_errors;
};

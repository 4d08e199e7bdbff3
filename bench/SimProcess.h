// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "CPortMap.h"

// A vornak-sim process registered as COM 1 in a port directory of its own (VORNAK_PORT_DIR is
// set for this process), so that a benchmark measures only the program's own work. Stopped and
// its directory removed at the end.
class SimProcess {
public:
    SimProcess(const std::string& name, std::initializer_list<const char*> servos) {
        m_dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        setenv("VORNAK_PORT_DIR", m_dir.c_str(), 1);
        std::vector<const char*> args{VORNAK_SIM, "--com", "1"};
        for (const char* servo : servos) {
            args.push_back("--servo");
            args.push_back(servo);
        }
        args.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execv(VORNAK_SIM, const_cast<char* const*>(args.data()));
            _exit(127);
        }
        for (int i = 0; i < 100 && CPortMap().Resolve(1).find(m_dir) == std::string::npos; ++i) usleep(20000);
    }
    ~SimProcess() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        std::filesystem::remove_all(m_dir);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

private:
    std::string m_dir;
    pid_t m_pid = -1;
};

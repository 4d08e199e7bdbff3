#pragma once

#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>

// Time in the GUI benchmarks: running the event loop for a while, and the process's CPU time.
namespace BenchTime {

inline void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// User and system time of the whole process so far, in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace BenchTime

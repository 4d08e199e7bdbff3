// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Wakes the UI thread from any thread: Ring() writes to an eventfd that a socket notifier of the
// UI thread watches; the UI thread then runs the handler once for however many rings came. What
// the handler takes over is guarded by the caller's own mutex, so every hand-over between the
// threads rests on primitives that ThreadSanitizer sees (Qt's own event queue does not qualify:
// its lock is a futex inside an uninstrumented library).
class CUiDoorbell : public QObject {
public:
    // Lives on the thread that creates it (the UI thread).
    explicit CUiDoorbell(std::function<void()> handler, QObject* parent = nullptr);
    ~CUiDoorbell() override;
    CUiDoorbell(const CUiDoorbell&) = delete;
    CUiDoorbell& operator=(const CUiDoorbell&) = delete;

    // Any thread, at any time while the doorbell exists.
    void Ring();

private:
    void OnActivated();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_handler;
};

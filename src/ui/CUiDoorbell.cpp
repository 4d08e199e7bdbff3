// SPDX-License-Identifier: GPL-3.0-or-later
#include "CUiDoorbell.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstdio>

// Ring adds one to the eventfd's counter and OnActivated's read resets it to zero, so three rings
// before the UI thread wakes cause one handler run.
CUiDoorbell::CUiDoorbell(std::function<void()> handler, QObject* parent)
    : QObject(parent), m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_handler(std::move(handler)) {
    if (m_fd < 0) {
        std::perror("vornak: eventfd");
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CUiDoorbell::OnActivated);
}

CUiDoorbell::~CUiDoorbell() {
    // The notifier goes first, so it never watches a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0) ::close(m_fd);
}

void CUiDoorbell::Ring() {
    const uint64_t one = 1;
    while (m_fd >= 0 && ::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void CUiDoorbell::OnActivated() {
    uint64_t rings = 0;
    while (::read(m_fd, &rings, sizeof rings) < 0 && errno == EINTR) {
    }
    // Runs after the read, so a ring during the handler triggers another run.
    m_handler();
}

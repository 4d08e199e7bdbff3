// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPageSet.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "CDControl.h"
#include "CDDemo.h"
#include "CDDload.h"
#include "CDLimit.h"
#include "CDPanel.h"
#include "CDVersion.h"
#include "CPortOwner.h"
#include "CServoCmd.h"

namespace {

constexpr int kNumbers[] = {CPageSet::kControl, CPageSet::kDemo,     CPageSet::kLimit,
                            CPageSet::kCurve,   CPageSet::kDownload, CPageSet::kVersion};

}  // namespace

CPageSet::CPageSet(QWidget* window, CServoCmd& cmd, CPortOwner& port, IServoList& list, IFirmwareHost& firmwareHost)
    : m_window(window), m_cmd(cmd), m_port(port), m_list(list), m_firmwareHost(firmwareHost) {}

CPageSet::~CPageSet() {
    for (CPage*& page : m_pages) delete std::exchange(page, nullptr);
}

CPage* CPageSet::Build(int number) {
    CPage* page = nullptr;
    switch (number) {
        case kControl: {
            auto* control = new CDControl(m_window);
            control->SetServoList(&m_list);
            page = control;
            break;
        }
        case kDemo: page = new CDDemo(m_window); break;
        case kLimit: page = new CDLimit(m_window); break;
        case kCurve: page = new CDPanel(m_window); break;
        case kDownload: {
            auto* download = new CDDload(m_window);
            download->SetHost(&m_firmwareHost);
            page = download;
            break;
        }
        case kVersion: page = new CDVersion(m_window); break;
        default: return nullptr;
    }
    page->move(CPage::kOrigin);
    page->SetCommand(&m_cmd);
    if (m_selectedServo && number != kDemo) page->SelectServo(*m_selectedServo);
    return page;
}

CPage* CPageSet::Page(int number) {
    if (number < 0 || number >= static_cast<int>(m_pages.size())) return nullptr;
    if (!m_pages[number]) m_pages[number] = Build(number);
    return m_pages[number];
}

CPage* CPageSet::Built(int number) const {
    return number >= 0 && number < static_cast<int>(m_pages.size()) ? m_pages[number] : nullptr;
}

void CPageSet::Switch(int number) {
    if (std::find(std::begin(kNumbers), std::end(kNumbers), number) == std::end(kNumbers)) return;
    m_port.SetPageReceiver(nullptr);
    for (int other : kNumbers)
        if (CPage* page = Built(other); page && other != number) page->hide();
    CPage* shown = Page(number);
    m_current = number;
    m_port.SetPageReceiver(shown->Receiver());
    shown->show();
}

void CPageSet::FinishAll() {
    for (int number : kNumbers)
        if (CPage* page = Built(number)) page->FinishNow();
}

void CPageSet::SetShownVisible(bool visible) {
    if (CPage* page = Built(m_current)) page->setVisible(visible);
}

void CPageSet::SelectServo(uint8_t id) {
    m_selectedServo = id;
    for (int number : kNumbers)
        if (CPage* page = Built(number); page && number != kDemo) page->SelectServo(id);
}

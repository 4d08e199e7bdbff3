// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

class CPage;
class CPortOwner;
class CServoCmd;
class IFirmwareHost;
class IServoList;
class QWidget;

// The main window's six pages. Each is built when first needed (shown, or asked for), which keeps
// the start-up short. The current page receives the bus's bytes while it is shown (the port's
// owner hands them to it).
class CPageSet {
public:
    enum PageNumber { kControl = 1, kDemo = 2, kLimit = 3, kCurve = 4, kDownload = 6, kVersion = 7 };

    CPageSet(QWidget* window, CServoCmd& cmd, CPortOwner& port, IServoList& list, IFirmwareHost& firmwareHost);
    // Deletes the pages (an upload task stops with its page).
    ~CPageSet();
    CPageSet(const CPageSet&) = delete;
    CPageSet& operator=(const CPageSet&) = delete;

    // The page of that number, built when first asked for; null for no page.
    CPage* Page(int number);
    // The page if it has been built, else null (never builds it).
    CPage* Built(int number) const;
    int Current() const { return m_current; }
    // Hides the other pages first (which stops what they run), then builds (the first time) and
    // shows the page of that number and hands it the bus's bytes. Not a page number: nothing.
    void Switch(int number);
    // The servo picked in the list, for the pages that work on one (all but the Demo page); pages
    // built later start with it.
    void SelectServo(uint8_t id);
    // The port is about to close or change rate: every page sends at once what it must not lose.
    void FinishAll();
    // Hides the shown page (it stops what it runs) or shows it again.
    void SetShownVisible(bool visible);

private:
    CPage* Build(int number);

    QWidget* m_window;
    CServoCmd& m_cmd;
    CPortOwner& m_port;
    IServoList& m_list;
    IFirmwareHost& m_firmwareHost;
    std::array<CPage*, kVersion + 1> m_pages{};  // index 0 and the unused numbers stay null
    std::optional<uint8_t> m_selectedServo;
    int m_current = kControl;
};

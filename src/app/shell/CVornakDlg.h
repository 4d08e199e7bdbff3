// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CPageSet.h"
#include "CPictureWindow.h"
#include "CServoCmd.h"
#include "CServoSearch.h"
#include "CUiInvoker.h"
#include "IFirmwareHost.h"

class CBootLoaderRestart;
class CButtonST;
class CFirmwareSettings;
class CPage;
class CAlertBanner;
class CPortOwner;
class CReceiveBridge;
class CServoListCtrl;
class CToolWindows;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The main window. It owns the port (the command object) and its owner of sequences (CPortOwner:
// the only code that opens, closes and re-rates it), the servo list (the pages' and tool windows'
// IServoList), the search and its controls, and the six pages at (215, 99); it is the Download
// page's host and the search's.
class CVornakDlg : public CPictureWindow, public IFirmwareHost, private CServoSearch::Host {
    Q_OBJECT
public:
    using enum CPageSet::PageNumber;

    explicit CVornakDlg(QWidget* parent = nullptr);
    ~CVornakDlg() override;

    // IFirmwareHost. The restart goes at the selected servo's rate when id is the selected
    // servo's, else at 1000000 baud.
    void BootLoaderRestart(uint8_t id, std::function<void()> finished = {}) override;
    bool RecoveryPort(bool bootLoader) override;
    void UploadLockOut(bool enabled) override;
    void ReadSettings(uint8_t id, SettingsRead done) override;
    void RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) override;

    // A servo that answered, listed at the port's rate.
    void AddServo(int id);
    CServoCmd& Command() { return m_cmd; }
    CPortOwner& Port() const { return *m_port; }
    // The packet monitor, the register table and the ID assignment.
    CToolWindows& Tools() const { return *m_tools; }
    CAlertBanner& Alerts() const { return *m_alerts; }
    // The page of that number, built when first asked for; null for no page.
    CPage* PageWidget(int number) { return m_pages->Page(number); }
    int CurrentPage() const { return m_pages->Current(); }
    CServoListCtrl& ServoList() const { return *m_list; }
    bool Searching() const { return m_search->Running(); }
    CServoSearch& Search() const { return *m_search; }
    void SwitchPage(int number) { m_pages->Switch(number); }

    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }

private:
    // The template's controls the window works with, found once when it is built.
    struct Controls {
        QLineEdit* portBox;
        QPushButton* portButton;
        QPushButton* searchButton;
        QPushButton* clearButton;
        QLabel* foundText;
        QListWidget* progress;
        QCheckBox* singleNode;
        QLabel* lamp;
        QComboBox* rateBox;
        QRadioButton* allRates;
        QTableWidget* list;
        CButtonST* exitButton;
        CButtonST* minimiseButton;
        std::vector<QWidget*> searchLocked;  // locked while a search runs
        std::vector<QWidget*> pageButtons;
    };
    Controls FindControls() const;
    void SetUpButtons();
    void OnClear();
    // The list's selection is another servo: the pages and the register table follow.
    void OnSelectionChanged();
    void OnSearchButton();
    // The search of the search mode chosen, or (quick) the quick scan at every rate.
    void StartSearch(bool quick = false);
    // Once the shown page's last packets are on the line: the port reopened for the search.
    void BeginSearch(bool quick);
    // Ends the search; one that searched (not one whose first open failed) selects the first servo found.
    void StopSearch(bool searched = true);
    void ShowSearching(bool searching);
    // The page buttons, the port and the search (and the quick scan) locked, or free again.
    void LockLine(bool locked);
    // The rate a boot-loader restart of id uses: the selected servo's, else 1000000 baud.
    int RestartRate(uint8_t id) const;

    // CServoSearch::Host
    void ProgressLine(const QString& text) override;
    void SetPortButton(const CTextPair& text) override;
    void SetBaudBoxText(int rate) override;
    int LastListedBaud() override;
    void ServoFound(int id, int rate) override;
    void QuickScanFinished() override;

    CServoCmd m_cmd;
    std::unique_ptr<CReceiveBridge> m_bridge;
    Controls m_c{};
    std::unique_ptr<CPortOwner> m_port;
    CServoListCtrl* m_list = nullptr;
    std::unique_ptr<CPageSet> m_pages;
    CBootLoaderRestart* m_restart = nullptr;
    int m_searchStarts = 0;  // counts the starts and stops: a start waiting for an older count ends
    QAction* m_quickScan = nullptr;  // in the servo list's context menu
    CAlertBanner* m_alerts = nullptr;
    std::unique_ptr<CToolWindows> m_tools;
    std::unique_ptr<CFirmwareSettings> m_firmwareSettings;  // for the Download page
    CUiInvoker m_ui{this};
    std::unique_ptr<CServoSearch> m_search;  // built once the port's owner is
};

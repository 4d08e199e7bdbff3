// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CPageSet.h"
#include "CPictureWindow.h"
#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "CServoSearch.h"
#include "CUiInvoker.h"
#include "IFirmwareHost.h"
#include "IServoListOwner.h"
#include "IServoReceiver.h"
#include "IToolHost.h"

class CBootLoaderRestart;
class CButtonST;
class CFirmwareSettings;
class CPage;
class CPortControl;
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

// The main window. It owns the port (the command object: only it and its search open, close and
// re-rate the port), the servo list and the port and search controls, hosts the six pages at
// (215, 99) and decides which window receives the bytes from the bus.
class CVornakDlg : public CPictureWindow,
                   public IServoReceiver,
                   public IServoListOwner,
                   public IFirmwareHost,
                   private IToolHost,
                   private CServoSearch::Host {
    Q_OBJECT
public:
    using enum CPageSet::PageNumber;

    explicit CVornakDlg(QWidget* parent = nullptr);
    ~CVornakDlg() override;

    // Operations the pages use.
    uint8_t SelectedServoId() const override;
    int RenameSelectedServo(uint8_t newId) override;
    void ChangeSelectedServoBaud(int rate) override;
    void SyncWrite(int position, int speed) override;
    void AddServo(int id);
    // At the selected servo's rate when id is the selected servo's, else at 1000000 baud.
    void BootLoaderRestart(uint8_t id, std::function<void()> finished = {}) override;
    void UploadLockOut(bool enabled) override;
    // The page buttons, the port and the search (and the quick scan) locked, or free again.
    void LockLine(bool locked);
    void ReadSettings(uint8_t id, SettingsRead done) override;
    void RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) override;

    CServoCmd& Command() { return m_cmd; }
    // The packet monitor, the register table and the ID assignment.
    CToolWindows& Tools() const { return *m_tools; }
    // The page of that number, built when first asked for; null for no page.
    CPage* PageWidget(int number) { return m_pages->Page(number); }
    int CurrentPage() const { return m_pages->Current(); }
    CServoListCtrl& ServoList() const { return *m_list; }
    bool Searching() const { return m_search.Running(); }
    void SwitchPage(int number) { m_pages->Switch(number); }

    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }

    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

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
    void OnListClick();
    void OnSearchButton();
    // The search of the search mode chosen, or (quick) the quick scan at every rate.
    void StartSearch(bool quick = false);
    // Once the shown page's last packets are on the line: the port reopened for the search.
    void BeginSearch(bool quick);
    // Ends the search; one that searched (not one whose first open failed) selects the first servo found.
    void StopSearch(bool searched = true);
    void ShowSearching(bool searching);
    // The rate a boot-loader restart of id uses: the selected servo's, else 1000000 baud.
    int RestartRate(uint8_t id) const;

    // IToolHost
    std::vector<std::pair<uint8_t, int>> ListedServos() const override;
    std::optional<uint8_t> SelectedServo() const override;
    void ListServo(int id, int rate) override;
    void SelectedServoMoved(uint8_t id, int rate) override;
    void HoldForSettings(bool hold) override;
    bool OpenAt(int rate) override;

    // CServoSearch::Host
    void ProgressLine(const QString& text) override;
    void SetLamp(bool open) override;
    void SetPortButton(const CTextPair& text) override;
    void SetBaudBoxText(int rate) override;
    int LastListedBaud() override;
    void ServoFound(int id, int rate) override { ListServo(id, rate); }
    void QuickScanFinished() override;

    CServoCmd m_cmd;
    std::unique_ptr<CReceiveBridge> m_bridge;
    CReplyAssembler m_assembler;
    std::unique_ptr<CPageSet> m_pages;
    std::unique_ptr<CPortControl> m_port;
    CBootLoaderRestart* m_restart = nullptr;
    IServoReceiver* m_savedReceiver = nullptr;
    int m_searchStarts = 0;  // counts the starts and stops: a start waiting for an older count ends
    CServoListCtrl* m_list = nullptr;
    QAction* m_quickScan = nullptr;  // in the servo list's context menu
    std::unique_ptr<CToolWindows> m_tools;
    std::unique_ptr<CFirmwareSettings> m_firmwareSettings;  // for the Download page
    Controls m_c{};
    CUiInvoker m_ui{this};
    CServoSearch m_search;
};

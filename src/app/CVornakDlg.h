// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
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

class CBootLoaderRestart;
class CButtonST;
class CPage;
class CPortControl;
class CReceiveBridge;
class CMonitorWindow;
class CRegisterWindow;
class CRegisterWork;
class CIdAssignDialog;
class CServoListCtrl;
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
    void BootLoaderRestart(uint8_t id, std::function<void()> reopened = {}) override;
    void UploadLockOut(bool enabled) override;
    void ReadSettings(uint8_t id, SettingsRead done) override;
    void RestoreSettings(const BackupFile::Backup& backup, SettingsRestored done) override;

    CServoCmd& Command() { return m_cmd; }
    // The packet monitor, opened (and built, when it is not open) and brought to the front.
    CMonitorWindow* OpenMonitor();
    // The register table window for the servo selected in the list, opened like the monitor.
    CRegisterWindow* OpenRegisters();
    // Guided ID assignment, a modal dialog.
    CIdAssignDialog* OpenIdAssign();
    // The page of that number, built when first asked for; null for no page.
    CPage* PageWidget(int number);
    int CurrentPage() const { return m_pages->Current(); }
    CServoListCtrl& ServoList() const { return *m_list; }
    bool Searching() const { return m_search.Running(); }
    void SwitchPage(int number);

    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }

    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void OnExit();
    void OnPortButton();
    void OnClear();
    void OnListClick();
    void OnSearchButton();
    // The search of the search mode chosen, or (quick) the quick scan at every rate.
    void StartSearch(bool quick = false);
    void StopSearch();
    void ListServo(int id, int rate);
    void OnPingReply(const CReplyAssembler::Body& body);
    // Copies the port box and the search mode into the fields; false after a bad entry.
    bool TakeOver();
    int BaudBoxRate() const;
    void SetPageButtonsEnabled(bool enabled);
    // The register table window follows the list's selection.
    void SyncRegisters();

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
    int m_searchMode = 0;  // 0 = fixed baud rate, 1 = all baud rates
    std::unique_ptr<CPortControl> m_port;
    CBootLoaderRestart* m_restart = nullptr;
    IServoReceiver* m_savedReceiver = nullptr;
    CServoListCtrl* m_list = nullptr;
    QAction* m_quickScan = nullptr;  // in the servo list's context menu
    QAction* m_assignIds = nullptr;  // the same
    QPointer<CMonitorWindow> m_monitor;  // deletes itself when closed
    QPointer<CRegisterWindow> m_registers;  // deletes itself when closed
    QPointer<CIdAssignDialog> m_idAssign;   // the same
    Controls m_c{};
    CUiInvoker m_ui{this};
    CServoSearch m_search;
    // The Download page's settings backup and restore, beside the page.
    std::unique_ptr<CRegisterWork> m_settingsWork;
    QString m_settingsProblem;  // the last problem its requests reported
    CRegisterWork& SettingsWork();
    // The rate a boot-loader restart of id uses: the selected servo's, else 1000000 baud.
    int RestartRate(uint8_t id) const;
    // The port open at rate (reopened when it is at another); false when it did not open.
    bool OpenAt(int rate);
};

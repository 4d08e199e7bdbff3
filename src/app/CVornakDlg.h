#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CReplyAssembler.h"
#include "CServoCmd.h"
#include "CServoSearch.h"
#include "CUiInvoker.h"
#include "IServoListOwner.h"
#include "IServoReceiver.h"

class CButtonST;
class CDControl;
class CDDemo;
class CDLimit;
class CDPanel;
class CDDload;
class CDVersion;
class CPage;
class CPortControl;
class CReceiveBridge;
class CServoListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The main window: caption-less, drawn from its picture, dragged by a 45-pixel strip along its
// top. It owns the command object, the servo list and the port and search controls, hosts the
// six pages at (215, 99) and decides which window receives the bytes from the bus.
class CVornakDlg : public QDialog,
                   public IServoReceiver,
                   public IServoListOwner,
                   private CServoSearch::Host {
    Q_OBJECT
public:
    enum PageNumber { kControl = 1, kDemo = 2, kLimit = 3, kCurve = 4, kDownload = 6, kVersion = 7 };
    static constexpr int kDragStripHeight = 45;
    static constexpr int kAboutCommand = 0x10;
    static constexpr int kMoveCommand = 0xF010;

    explicit CVornakDlg(QWidget* parent = nullptr);
    ~CVornakDlg() override;

    // Operations the pages use.
    uint8_t SelectedServoId() const override;
    int RenameSelectedServo(uint8_t newId) override;
    void ChangeSelectedServoBaud(int rate) override;
    void SyncWrite(int position, int speed) override;
    void AddServo(int id);
    // Restarts the servo into its boot loader and reopens the port at 9600 baud, then calls
    // reopened. The steps are paced by timers: the window answers meanwhile, and a port closed or
    // reopened by the user in between ends the restart.
    void BootLoaderRestart(uint8_t id, std::function<void()> reopened = {});
    // The buttons an upload locks: page buttons, port, clear and search.
    void UploadLockOut(bool enabled);

    CServoCmd& Command() { return m_cmd; }
    // The page of that number, built when first asked for; null for no page.
    CPage* PageWidget(int number);
    int CurrentPage() const { return m_currentPage; }
    CServoListCtrl& ServoList() const { return *m_list; }
    bool Searching() const { return m_search.Running(); }
    void SwitchPage(int number);

    // True where a press drags the window (screen coordinates).
    bool InDragStrip(const QPoint& globalPos) const;
    void SysCommand(int command);
    // The window's system menu: Move, and About when string 101 is not empty.
    QMenu* SystemMenu();

    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }

    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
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
    void CreatePages();
    CPage* BuildPage(int number);
    // The page if it has been built, else null (never builds it).
    CPage* BuiltPage(int number) const;
    void SetUpButtons();
    void OnExit();
    void OnPortButton();
    void OnClear();
    void OnListClick();
    void OnSearchButton();
    void StartSearch();
    void StopSearch();
    void OnPingReply(const CReplyAssembler::Body& body);
    // Copies the port box and the search mode into the fields; false after a bad entry.
    bool TakeOver();
    int BaudBoxRate() const;
    void ShowPortFailure(const QString& text);
    void SetPageButtonsEnabled(bool enabled);
    // Calls then once the writer has taken every queued block (or after limit), on the UI thread,
    // unless the port's session has changed meanwhile.
    void AfterBlocksTaken(uint64_t session, std::chrono::steady_clock::time_point limit, std::function<void()> then);

    // CServoSearch::Host
    void ProgressLine(const QString& text) override;
    void SetLamp(bool open) override;
    void SetPortButton(const CTextPair& text) override;
    void SetBaudBoxText(int rate) override;
    int LastListedBaud() override;

    CServoCmd m_cmd;
    std::unique_ptr<CReceiveBridge> m_bridge;
    CReplyAssembler m_assembler;
    // The page of each number once built (index 0 and the unused numbers stay null).
    std::array<CPage*, kVersion + 1> m_pages{};
    std::optional<uint8_t> m_selectedServo;  // the servo last picked in the list
    std::unique_ptr<QImage> m_background;
    int m_searchMode = 0;  // 0 = fixed baud rate, 1 = all baud rates
    std::unique_ptr<CPortControl> m_port;
    int m_currentPage = kControl;
    IServoReceiver* m_savedReceiver = nullptr;
    CServoListCtrl* m_list = nullptr;
    QMenu* m_systemMenu = nullptr;
    Controls m_c{};
    CUiInvoker m_ui{this};
    CServoSearch m_search;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <atomic>
#include <cstdint>

#include "CButtonST.h"
#include "CPage.h"
#include "CSendingTimer.h"
#include "CRunToggle.h"

class CPanel;
class CToolPanel;

// The Curve page: samples one servo every period (READ of 12 bytes from Goal Position, on a
// periodic timer thread, without waiting for replies) and hands the replies to its embedded plot
// control (1006), which is the receiver while the page is shown and draws up to four curves.
// Below the plot: servo ID and period, Draw/Stop, the five display switches, zoom; beside them the
// tool box with its four tabs, each showing one tool panel that acts on the servo handed over
// when the tab is pressed.
class CDPanel : public CPage {
    Q_OBJECT
public:
    // The tool tabs, by the panel each shows.
    enum ToolTab { kSwingTab, kComplianceTab, kControlTab, kAccelerationTab, kToolTabCount };
    static constexpr QPoint kToolBox{297, 364};  // where the panels sit

    explicit CDPanel(QWidget* parent);
    ~CDPanel() override;

    IServoReceiver* Receiver() override;
    void SetCommand(CServoCmd* cmd) override;
    // A servo picked in the main window's list: into the ID box; nothing is sent. While drawing,
    // the next sampling tick already asks that servo.
    void SelectServo(uint8_t id) override;
    CPanel* Plot() const { return m_plot; }

    // Puts a tool panel into the tool box under its tab in place of the one there (shown when that
    // tab is the chosen one); the page owns it from then on. The page starts with its four own.
    void InstallToolPanel(ToolTab tab, CToolPanel* panel);
    CToolPanel* ToolPanel(ToolTab tab) const { return m_panels[tab]; }
    ToolTab ChosenTab() const { return m_chosenTab; }
    // The servo the ID box names: the low 8 bits of its number (300 names 44). What the sampling
    // ticks ask, and what the swing panel takes at its Start.
    uint8_t IdBoxServo() const { return m_sampling.Shared().idBox.load(std::memory_order_relaxed); }
    bool Drawing() const { return m_draw.Running(); }
    CPeriodicTimer::Timing SamplingTiming() const { return m_sampling.RunTiming(); }

protected:
    void Leave() override;

private:
    struct SamplingState {
        std::atomic<uint8_t> idBox{1};            // the ID box's servo, set as its text changes
        std::atomic<uint8_t>* plotId = nullptr;  // the plot's: the servo whose replies it takes
    };
    static void SamplingTick(CBusSender& bus, const SamplingState& state);
    bool StartDrawing();
    void StopDrawing();
    void Zoom(int xStep);
    void OnTab(ToolTab tab);
    void ShowTabImages();

    // Controls of template 135.
    QLineEdit* const m_idBox = Control<QLineEdit>(1018);
    QLineEdit* const m_periodBox = Control<QLineEdit>(1010);
    QPushButton* const m_drawButton = Control<QPushButton>(1012);
    QCheckBox* const m_positionBox = Control<QCheckBox>(1055);
    QCheckBox* const m_goalBox = Control<QCheckBox>(1056);
    QCheckBox* const m_speedBox = Control<QCheckBox>(1057);
    QCheckBox* const m_loadBox = Control<QCheckBox>(1058);
    QCheckBox* const m_gridBox = Control<QCheckBox>(1059);
    QPushButton* const m_zoomOut = Control<QPushButton>(1051);
    QSlider* const m_zoomSlider = Control<QSlider>(1053);
    QPushButton* const m_zoomIn = Control<QPushButton>(1052);
    std::array<CButtonST*, kToolTabCount> m_tabs{Control<CButtonST>(1019), Control<CButtonST>(1020),
                                                 Control<CButtonST>(1021),
                                                 Control<CButtonST>(1022)};
    CPanel* m_plot;

    uint8_t m_servoId = 1;
    int m_periodMs = 20;
    int m_showPosition = 1;
    int m_showGoal = 0;
    int m_showSpeed = 0;
    int m_showLoad = 0;
    int m_verticalGrid = 0;
    int m_xStep = 1;
    CSendingTimer<SamplingState> m_sampling{&CDPanel::SamplingTick};
    CRunToggle m_draw;
    std::array<CToolPanel*, kToolTabCount> m_panels{};
    ToolTab m_chosenTab = kSwingTab;
};

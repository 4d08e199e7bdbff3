// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanel.h"

#include <chrono>

#include "BoxText.h"
#include "CDPanelAdc.h"
#include "CDPanelCtrl.h"
#include "CDPanelInct.h"
#include "CDPanelSet.h"
#include "CPanel.h"
#include "CServoCmd.h"
#include "CSliderRelease.h"
#include "CToolPanel.h"
#include "ControlTable.h"
#include "PlotZoom.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

constexpr int kTemplate = 135;
constexpr int kPicture = 181;
constexpr CTextPair kChosen{"chosen", "已选"};
constexpr uint8_t kSampleBytes = 12;  // Goal Position (30) to Present Load (41)


// Tab images by tab: active hover, active, inactive hover, inactive.
struct TabIcons {
    int activeHover, active, inactiveHover, inactive;
};
constexpr std::array<TabIcons, CDPanel::kToolTabCount> kTabIcons{{
    {199, 198, 197, 196},  // 1019 swing
    {191, 202, 201, 200},  // 1020 compliance
    {195, 194, 193, 192},  // 1021 speed/position
    {206, 205, 204, 203},  // 1022 acceleration
}};

}  // namespace

CDPanel::CDPanel(QWidget* parent)
    : CPage(kTemplate, kPicture, parent),
      m_plot(new CPanel(this)),
      m_draw(m_drawButton, TextPairs::kDraw, TextPairs::kStop, {m_periodBox, m_idBox},
             {[this] { return StartDrawing(); }, [this] { StopDrawing(); }}) {
    // The template marks the plot area with a plain frame; the plot control takes its place.
    if (QWidget* area = Ctl<QWidget>(1006)) {
        m_plot->setGeometry(area->geometry());
        delete area;
    }
    m_plot->setObjectName(QStringLiteral("c1006"));
    m_plot->SetShown(Curve::kPosition, true);

    // The exchange order: position, load, speed, goal, ID, period, grid.
    Boxes()
        .Check(m_positionBox, m_showPosition)
        .Check(m_loadBox, m_showLoad)
        .Check(m_speedBox, m_showSpeed)
        .Check(m_goalBox, m_showGoal)
        .Byte(m_idBox, m_servoId)
        .Int(m_periodBox, m_periodMs)
        .Check(m_gridBox, m_verticalGrid);
    connect(m_idBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto number = BoxText::Int(text))
            m_sampling.Shared().idBox.store(static_cast<uint8_t>(*number & 0xFF), std::memory_order_relaxed);
    });
    RefreshBoxes();

    // A click sends the box's own state to the plot, also when a bad box stopped the reading.
    auto curveSwitch = [this](QCheckBox* box, int& field, Curve curve) {
        connect(box, &QCheckBox::clicked, this, [this, &field, curve](bool on) {
            ReadBoxes();
            field = on;
            m_plot->SetShown(curve, on);
        });
    };
    curveSwitch(m_positionBox, m_showPosition, Curve::kPosition);
    curveSwitch(m_goalBox, m_showGoal, Curve::kGoal);
    curveSwitch(m_speedBox, m_showSpeed, Curve::kSpeed);
    curveSwitch(m_loadBox, m_showLoad, Curve::kLoad);
    connect(m_gridBox, &QCheckBox::clicked, this, [this](bool on) {
        ReadBoxes();
        m_verticalGrid = on;
        m_plot->SetVerticalGrid(on);
    });

    m_zoomSlider->setRange(PlotZoom::kMinStep, PlotZoom::kMaxStep);
    m_zoomSlider->setValue(m_xStep);
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { Zoom(PlotZoom::ZoomOut(m_xStep)); });
    connect(m_zoomIn, &QPushButton::clicked, this, [this] { Zoom(PlotZoom::ZoomIn(m_xStep)); });
    // Only the end of a mouse capture zooms (a drag of the handle or a click into the groove);
    // keyboard moves of the slider change nothing until then.
    new CSliderRelease(m_zoomSlider, [this](int xStep) { Zoom(xStep); });

    for (int tab = 0; tab < kToolTabCount; ++tab) {
        m_tabs[tab]->setFocusPolicy(Qt::StrongFocus);  // the tabs work from the keyboard too
        connect(m_tabs[tab], &QAbstractButton::clicked, this,
                [this, tab] { OnTab(static_cast<ToolTab>(tab)); });
    }
    InstallToolPanel(kSwingTab, new CDPanelInct(this, [this] { return IdBoxServo(); }));
    InstallToolPanel(kComplianceTab, new CDPanelSet(this));
    InstallToolPanel(kControlTab, new CDPanelCtrl(this));
    InstallToolPanel(kAccelerationTab, new CDPanelAdc(this));
    ShowTabImages();

    // The replies to the panels' queries, posted: handled after the reply that carried them.
    connect(
        m_plot, &CPanel::Reply4, this,
        [this](int index, int value) {
            m_panels[kComplianceTab]->Display(index, value);
        },
        Qt::QueuedConnection);
    connect(
        m_plot, &CPanel::Reply2, this,
        [this](int index, int value) {
            m_panels[kAccelerationTab]->Display(index, value);
        },
        Qt::QueuedConnection);
}

// No tick may run once the page is gone: the sampling thread ends before the plot it writes to.
CDPanel::~CDPanel() {
    m_sampling.Stop();
    for (CToolPanel* panel : m_panels) panel->StopAll();
}

IServoReceiver* CDPanel::Receiver() { return m_plot; }

void CDPanel::SetCommand(CServoCmd* cmd) {
    CPage::SetCommand(cmd);
    for (CToolPanel* panel : m_panels) panel->SetBus(CBusSender(cmd));
}

void CDPanel::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_servoId = id;
    RefreshBoxes();
}

void CDPanel::Leave() {
    m_draw.StopIfRunning();
    for (CToolPanel* panel : m_panels) panel->StopAll();
}

// ---- drawing ----

// Reads the boxes (a bad one is reported, and drawing starts with the values kept); refuses a
// period under 1 ms, which would flood the bus.
bool CDPanel::StartDrawing() {
    ReadBoxes();
    if (!PeriodTicks(m_periodMs, m_periodBox)) return false;
    m_plot->Clear();
    m_plot->SetPlotId(m_servoId);
    m_plot->SetShown(Curve::kPosition, m_showPosition);
    m_plot->SetShown(Curve::kGoal, m_showGoal);
    m_plot->SetShown(Curve::kSpeed, m_showSpeed);
    m_plot->SetShown(Curve::kLoad, m_showLoad);
    m_sampling.Stop();  // the plot's cell is set only while no tick reads it
    m_sampling.Shared().plotId = &m_plot->PlotIdCell();
    m_sampling.Start(std::chrono::milliseconds(m_periodMs), Command() ? Command()->Sibling() : CBusSender());
    return true;
}

// A tick whose previous request still waits for the writer is skipped (CSendingTimer), so a period
// shorter than the writer's pace piles nothing up.
void CDPanel::SamplingTick(CBusSender& bus, const SamplingState& state) {
    const uint8_t id = state.idBox.load(std::memory_order_relaxed);
    state.plotId->store(id, std::memory_order_relaxed);
    bus.SendPacket(id, ServoPacket::kRead, {ControlTable::kGoalPosition, kSampleBytes});
}

void CDPanel::StopDrawing() { m_sampling.Stop(); }

void CDPanel::Zoom(int xStep) {
    m_xStep = xStep;
    m_plot->SetZoom(xStep);
    m_zoomSlider->setValue(xStep);
}

// ---- tool tabs ----

void CDPanel::InstallToolPanel(ToolTab tab, CToolPanel* panel) {
    delete m_panels[tab];
    m_panels[tab] = panel;
    panel->setParent(this);
    panel->move(kToolBox);
    panel->SetBus(Command() ? Command()->Sibling() : CBusSender());
    panel->setVisible(tab == m_chosenTab);
}

void CDPanel::OnTab(ToolTab tab) {
    ReadBoxes();
    m_panels[tab]->SetServoId(m_servoId);
    m_chosenTab = tab;
    for (int other = 0; other < kToolTabCount; ++other) m_panels[other]->setVisible(other == tab);
    ShowTabImages();
}

void CDPanel::ShowTabImages() {
    for (int tab = 0; tab < kToolTabCount; ++tab) {
        const TabIcons& icons = kTabIcons[tab];
        const bool active = tab == m_chosenTab;
        m_tabs[tab]->SetIcon(active ? icons.activeHover : icons.inactiveHover,
                             active ? icons.active : icons.inactive);
        m_tabs[tab]->setAccessibleDescription(active ? TextPairs::Text(kChosen) : QString());
    }
}

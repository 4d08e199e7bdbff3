// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "CMotionFileBox.h"
#include "CMotionPlayer.h"
#include "CMotionPlot.h"
#include "CMotionRecorder.h"
#include "CPoseTable.h"
#include "CServoCmd.h"
#include "IServoList.h"
#include "MotionFile.h"
#include "MotionPlan.h"
#include "PoseList.h"
#include "TextPairs.h"
#include "ToolWidgets.h"
#include "WriterUnpaced.h"

namespace {

using TextPairs::Text;
using Clock = std::chrono::steady_clock;

constexpr CTextPair kTitle{"Motions by hand", "手动示教动作"};
constexpr CTextPair kServosBox{"Servos", "舵机"};
constexpr CTextPair kServoEntry{"ID %1", "ID %1"};
constexpr CTextPair kRecordBox{"Recording", "录制"};
constexpr CTextPair kRecord{"&Record", "录制(&R)"};
constexpr CTextPair kCapture{"&Capture pose", "记录姿态(&C)"};
constexpr CTextPair kUp{"Move &up", "上移(&U)"};
constexpr CTextPair kDown{"Move do&wn", "下移(&W)"};
constexpr CTextPair kDelete{"Dele&te pose", "删除姿态(&T)"};
constexpr CTextPair kPlayBox{"Playback", "播放"};
constexpr CTextPair kPlayRecording{"&Play recording", "播放录制(&P)"};
constexpr CTextPair kPlayPoses{"Pla&y poses", "播放姿态(&Y)"};
constexpr CTextPair kStopText{"&Stop", "停止(&S)"};
constexpr CTextPair kSpeed{"Sp&eed", "速度(&E)"};
constexpr CTextPair kLoop{"&Loop", "循环(&L)"};
constexpr CTextPair kAtStop{"At stop", "停止时"};
constexpr CTextPair kHold{"Hold where they are", "停在当前位置"};
constexpr CTextPair kLimp{"Go limp (torque off)", "放松（关闭扭矩）"};
constexpr CTextPair kStatus{"Motion status", "动作状态"};
constexpr CTextPair kChooseFirst{"Choose servos first (search, then tick them).", "请先选择舵机（查找后勾选）。"};
constexpr CTextPair kOtherServos{"The motion is of servos %1: choose the same servos, or open another motion.",
                                 "当前动作属于舵机 %1：请选择相同的舵机，或打开其他动作。"};
constexpr CTextPair kAskRecord{"Torque goes off on servos %1 so that you can move them by hand: they will not "
                               "hold any load. Recording goes on until Stop. Go on?",
                               "舵机 %1 将关闭扭矩以便用手转动：它们将无法承受任何负载。录制持续到按下停止。继续吗？"};
constexpr CTextPair kAskPlay{"Servos %1 will move (torque goes on where it is off). Nothing may be in their way. "
                             "Go on?",
                             "舵机 %1 将转动（扭矩关闭的舵机将开启扭矩）。请确保其转动范围内没有障碍。继续吗？"};
constexpr CTextPair kRecording{"Recording servos %1...", "正在录制舵机 %1..."};
constexpr CTextPair kRecorded{"Recorded %1 samples at %2 rounds a second per servo.",
                              "已录制 %1 个采样，每个舵机每秒 %2 次。"};
constexpr CTextPair kRecordedCut{"Recorded %1 samples; then: %2", "已录制 %1 个采样；之后：%2"};
constexpr CTextPair kCapturing{"Reading the positions...", "正在读取位置..."};
constexpr CTextPair kCaptured{"Pose %1 captured.", "已记录姿态 %1。"};
constexpr CTextPair kNothingRecorded{"Nothing recorded yet.", "尚未录制。"};
constexpr CTextPair kNoPoses{"No pose captured yet.", "尚未记录姿态。"};
constexpr CTextPair kPlaying{"Playing...", "正在播放..."};
constexpr CTextPair kPlayed{"Played: %1 steps.", "播放完成：%1 步。"};
constexpr CTextPair kStopping{"Stopping...", "正在停止..."};
constexpr CTextPair kStopped{"Stopped after %1 steps.", "已在 %1 步后停止。"};
constexpr CTextPair kRefused{"Nothing moved: %1", "未转动任何舵机：%1"};

QPushButton* Button(const CTextPair& text, QList<QPushButton*>& idle) {
    auto* button = new QPushButton(Text(text));
    idle << button;
    return button;
}

}  // namespace

CMotionWindow::CMotionWindow(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* parent)
    : QWidget(parent, Qt::Window), m_cmd(cmd), m_servos(servos), m_work(cmd, port, this) {
    setWindowTitle(Text(kTitle));
    setAccessibleName(windowTitle());
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);

    auto* servoBox = new QGroupBox(Text(kServosBox));
    m_servoChoice = new QListWidget;
    m_servoChoice->setAccessibleName(Text(kServosBox));
    (new QVBoxLayout(servoBox))->addWidget(m_servoChoice);
    left->addWidget(servoBox);

    auto* recordBox = new QGroupBox(Text(kRecordBox));
    auto* recordGrid = new QGridLayout(recordBox);
    m_record = Button(kRecord, m_idle);
    m_capture = Button(kCapture, m_idle);
    QPushButton* up = Button(kUp, m_idle);
    QPushButton* down = Button(kDown, m_idle);
    QPushButton* remove = Button(kDelete, m_idle);
    recordGrid->addWidget(m_record, 0, 0);
    recordGrid->addWidget(m_capture, 0, 1);
    recordGrid->addWidget(up, 1, 0);
    recordGrid->addWidget(down, 1, 1);
    recordGrid->addWidget(remove, 2, 0, 1, 2);
    left->addWidget(recordBox);

    auto* playBox = new QGroupBox(Text(kPlayBox));
    auto* playGrid = new QGridLayout(playBox);
    m_playRecording = Button(kPlayRecording, m_idle);
    m_playPoses = Button(kPlayPoses, m_idle);
    m_speed = new QDoubleSpinBox;
    m_speed->setRange(MotionPlan::kSlowest, MotionPlan::kFastest);
    m_speed->setSingleStep(0.25);
    m_speed->setValue(1);
    m_speed->setSuffix(QStringLiteral(" ×"));
    auto* speedLabel = new QLabel(Text(kSpeed));
    speedLabel->setBuddy(m_speed);
    m_speed->setAccessibleName(speedLabel->text().remove('&'));
    m_loop = new QCheckBox(Text(kLoop));
    m_atStop = new QComboBox;
    m_atStop->addItems({Text(kHold), Text(kLimp)});
    m_atStop->setAccessibleName(Text(kAtStop));
    m_stopButton = new QPushButton(Text(kStopText));
    playGrid->addWidget(m_playRecording, 0, 0);
    playGrid->addWidget(m_playPoses, 0, 1);
    playGrid->addWidget(speedLabel, 1, 0);
    playGrid->addWidget(m_speed, 1, 1);
    playGrid->addWidget(m_loop, 2, 0);
    playGrid->addWidget(m_atStop, 2, 1);
    playGrid->addWidget(m_stopButton, 3, 0, 1, 2);
    left->addWidget(playBox);

    m_files = new CMotionFileBox(m_motion);
    m_idle << m_files->Buttons();
    m_files->say = [this](const QString& text) { Say(text); };
    m_files->replaced = [this] { MotionReplaced(); };
    left->addWidget(m_files);
    left->addStretch();

    m_poses = new CPoseTable(m_motion.poses);
    m_poses->problem = [this](const QString& text) { Say(text); };
    right->addWidget(m_poses, 1);
    m_plot = new CMotionPlot;
    right->addWidget(m_plot, 2);
    QLabel* status = ToolWidgets::StatusLine(Text(kStatus));
    m_statusShown.emplace(status);
    right->addWidget(status);
    m_work.problem = [this](const QString& line) { Say(line); };

    connect(m_record, &QPushButton::clicked, this, &CMotionWindow::Record);
    connect(m_capture, &QPushButton::clicked, this, &CMotionWindow::CapturePose);
    connect(up, &QPushButton::clicked, this, [this] { m_poses->MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { m_poses->MoveSelected(1); });
    connect(remove, &QPushButton::clicked, this, [this] { m_poses->RemoveSelected(); });
    connect(m_playRecording, &QPushButton::clicked, this, [this] { Play(false); });
    connect(m_playPoses, &QPushButton::clicked, this, [this] { Play(true); });
    connect(m_stopButton, &QPushButton::clicked, this, &CMotionWindow::Stop);
    ToolWidgets::CloseOnKey(this);
    EnableButtons();
    Refresh();
    resize(980, 560);
}

CMotionWindow::~CMotionWindow() {
    // The run stops queueing first, then its thread is ended.
    m_stop.request_stop();
    m_work.Stop();
}

void CMotionWindow::Refresh() {
    const std::vector<uint8_t> chosen = Chosen();
    m_servoChoice->clear();
    const auto rate = static_cast<int>(m_work.Rate());
    for (const auto& [id, entryRate] : m_servos.Entries()) {
        if (entryRate != rate) continue;
        auto* item = new QListWidgetItem(Text(kServoEntry).arg(id), m_servoChoice);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::find(chosen.begin(), chosen.end(), id) != chosen.end() ? Qt::Checked : Qt::Unchecked);
    }
}

void CMotionWindow::Choose(const std::vector<uint8_t>& ids) {
    for (int row = 0; row < m_servoChoice->count(); ++row) {
        QListWidgetItem* item = m_servoChoice->item(row);
        const auto id = static_cast<uint8_t>(item->data(Qt::UserRole).toInt());
        item->setCheckState(std::find(ids.begin(), ids.end(), id) != ids.end() ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<uint8_t> CMotionWindow::Chosen() const {
    std::vector<uint8_t> ids;
    for (int row = 0; row < m_servoChoice->count(); ++row)
        if (m_servoChoice->item(row)->checkState() == Qt::Checked)
            ids.push_back(static_cast<uint8_t>(m_servoChoice->item(row)->data(Qt::UserRole).toInt()));
    return ids;
}

std::optional<std::vector<uint8_t>> CMotionWindow::ServosForNew() {
    const std::vector<uint8_t> ids = Chosen();
    if (ids.empty()) {
        Say(Text(kChooseFirst));
        return std::nullopt;
    }
    if (const std::string refusal = MotionFile::ServosRefusal(ids); !refusal.empty()) {
        Say(QString::fromStdString(refusal));
        return std::nullopt;
    }
    // Poses and samples hold one position per servo of the motion: new ones are of the same.
    if (!m_motion.poses.empty() && ids != m_motion.ids) {
        Say(Text(kOtherServos).arg(ToolWidgets::IdList(m_motion.ids)));
        return std::nullopt;
    }
    return ids;
}

void CMotionWindow::Record() {
    if (Busy() || !m_lineFree) return;
    const auto ids = ServosForNew();
    if (!ids) return;
    if (QMessageBox::question(this, windowTitle(), Text(kAskRecord).arg(ToolWidgets::IdList(*ids))) != QMessageBox::Yes) return;
    m_plot->Clear(ids->front());
    Begin(Text(kRecording).arg(ToolWidgets::IdList(*ids)));
    m_work.StartWriting([this, ids = *ids, stop = m_stop.get_token(), motion = m_motion](
                            CServoRequests&, const CServoRequests::Report&) mutable {
        const WriterUnpaced unpaced(m_cmd);  // the rounds as fast as the line allows
        CMotionRecorder recorder(m_work.Motions());
        const auto sink = [this](const MotionSample& sample, std::span<const ServoSample>) {
            m_work.Post([this, time = sample.time, position = sample.positions.front()] {
                m_plot->AddPresent(time, position);
            });
        };
        CMotionRecorder::Options options;
        options.ids = ids;
        options.torqueOff = true;
        const CMotionRecorder::Outcome outcome = recorder.Record(options, stop, motion, sink);
        m_work.Post([this, outcome, motion = std::move(motion)] {
            const bool kept = outcome.result != CMotionRecorder::Outcome::Result::Refused;
            if (kept) m_motion = motion;
            const QString count = QString::number(m_motion.samples.size());
            Ended(outcome.Ok() ? Text(kRecorded).arg(count).arg(outcome.rate, 0, 'f', 1)
                               : Text(kRecordedCut).arg(count, QString::fromStdString(outcome.text)));
        });
    });
}

void CMotionWindow::CapturePose() {
    if (Busy() || !m_lineFree) return;
    const auto ids = ServosForNew();
    if (!ids) return;
    Begin(Text(kCapturing));
    m_work.Start([this, ids = *ids, stop = m_stop.get_token()](CServoRequests&, const CServoRequests::Report&) {
        CMotionRecorder recorder(m_work.Motions());
        std::string why;
        const auto positions = recorder.Capture(ids, stop, &why);
        m_work.Post([this, ids, positions, why] {
            if (!positions) return Ended(QString::fromStdString(why));
            if (m_motion.ids != ids) m_motion = Motion{ids, 0, {}, {}};  // no poses yet: a new motion
            const size_t index = PoseList::Capture(m_motion.poses, *positions);
            m_poses->Refill();
            Ended(Text(kCaptured).arg(QString::fromStdString(m_motion.poses[index].name)));
        });
    });
}

void CMotionWindow::Play(bool poses) {
    if (Busy() || !m_lineFree) return;
    if (poses ? m_motion.poses.empty() : m_motion.samples.empty()) {
        Say(Text(poses ? kNoPoses : kNothingRecorded));
        return;
    }
    if (QMessageBox::question(this, windowTitle(), Text(kAskPlay).arg(ToolWidgets::IdList(m_motion.ids))) != QMessageBox::Yes)
        return;
    CMotionPlayer::Options options;
    options.poses = poses;
    options.speed = m_speed->value();
    options.loop = m_loop->isChecked();
    options.torqueOn = true;
    options.atStop = m_atStop->currentIndex() == 1 ? CMotionPlayer::AtStop::Limp : CMotionPlayer::AtStop::Hold;
    // The recorded path, as it will be played (after the lead-in, at the speed), under the goals.
    const uint8_t plotted = m_motion.ids.front();
    m_plot->Clear(plotted);
    if (!poses)
        for (const MotionSample& sample : m_motion.samples)
            m_plot->AddPresent(std::chrono::duration<double>(options.leadIn).count() + sample.time / options.speed,
                               sample.positions.front());
    Begin(Text(kPlaying));
    m_work.StartWriting([this, options, stop = m_stop.get_token(), motion = m_motion, plotted](
                            CServoRequests&, const CServoRequests::Report&) {
        const WriterUnpaced unpaced(m_cmd);  // every step goes out on time
        CMotionPlayer player(m_work.Motions());
        const auto begun = Clock::now();
        const auto sink = [this, begun, plotted](const MotionPlan::Step& step) {
            for (const SyncWrite::Goal& goal : step.goals)
                if (goal.id == plotted)
                    m_work.Post([this, time = std::chrono::duration<double>(Clock::now() - begun).count(),
                                 position = goal.position] { m_plot->AddGoal(time, position); });
        };
        const CMotionPlayer::Outcome outcome = player.Play(motion, options, stop, sink);
        m_work.Post([this, outcome] {
            const QString steps = QString::number(outcome.steps);
            switch (outcome.result) {
                case CMotionPlayer::Outcome::Result::Played: return Ended(Text(kPlayed).arg(steps));
                case CMotionPlayer::Outcome::Result::Stopped: return Ended(Text(kStopped).arg(steps));
                default: return Ended(Text(kRefused).arg(QString::fromStdString(outcome.text)));
            }
        });
    });
}

void CMotionWindow::Stop() {
    if (!Busy()) return;
    // The engine stops queueing at once, then holds or lets go and ends its job.
    m_stop.request_stop();
    Say(Text(kStopping));
    m_stopButton->setEnabled(false);
}

void CMotionWindow::SetLineFree(bool free) {
    m_lineFree = free;
    EnableButtons();
}

void CMotionWindow::Begin(const QString& status) {
    m_stop = std::stop_source();
    m_running = true;
    Say(status);
    EnableButtons();
    m_stopButton->setEnabled(true);
    m_servoChoice->setEnabled(false);
}

void CMotionWindow::Ended(const QString& status) {
    m_running = false;
    Say(status);
    EnableButtons();
    m_stopButton->setEnabled(false);
    m_servoChoice->setEnabled(true);
}

void CMotionWindow::EnableButtons() {
    const bool idle = !Busy();
    for (QPushButton* button : m_idle) button->setEnabled(idle);
    for (QPushButton* button : {m_record, m_capture, m_playRecording, m_playPoses}) button->setEnabled(idle && m_lineFree);
    m_stopButton->setEnabled(!idle);
}

void CMotionWindow::MotionReplaced() {
    m_poses->Refill();
    Choose(m_motion.ids);
    m_plot->Clear(m_motion.ids.front());
    for (const MotionSample& sample : m_motion.samples) m_plot->AddPresent(sample.time, sample.positions.front());
}

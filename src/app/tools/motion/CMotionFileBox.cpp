// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMotionFileBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QPushButton>
#include <map>
#include <optional>

#include "MotionFile.h"
#include "SafeFile.h"
#include "TextPairs.h"
#include "ToolWidgets.h"
#include "WholeFile.h"

namespace {

using TextPairs::Text;

constexpr CTextPair kFileBox{"File", "文件"};
constexpr CTextPair kOpen{"&Open...", "打开(&O)..."};
constexpr CTextPair kSave{"Sa&ve...", "保存(&V)..."};
constexpr CTextPair kExport{"E&xport CSV...", "导出 CSV(&X)..."};
constexpr CTextPair kMap{"&Map IDs...", "映射 ID(&M)..."};
constexpr CTextPair kFilter{"Motions (*.json);;All files (*)", "动作文件 (*.json);;所有文件 (*)"};
constexpr CTextPair kCsvFilter{"CSV (*.csv)", "CSV (*.csv)"};
constexpr CTextPair kMapPrompt{"Old ID=new ID, separated by commas (1=3, 2=4):", "原 ID=新 ID，以逗号分隔（1=3, 2=4）："};
constexpr CTextPair kOpened{"%1: %2 servos, %3 samples, %4 poses.", "%1：%2 个舵机，%3 个采样，%4 个姿态。"};
constexpr CTextPair kSaved{"Saved to %1.", "已保存到 %1。"};
constexpr CTextPair kExported{"Exported to %1.", "已导出到 %1。"};
constexpr CTextPair kFileProblem{"%1: %2", "%1：%2"};
constexpr CTextPair kCannotRead{"cannot be read (not a readable file of at most 64 MB)",
                                "无法读取（不是可读的文件，或大于 64 MB）"};
constexpr CTextPair kBadMap{"Write the IDs as OLD=NEW, separated by commas.", "请按 原ID=新ID 的格式填写，以逗号分隔。"};
constexpr CTextPair kMapped{"The motion is now of servos %1.", "该动作现在属于舵机 %1。"};
constexpr size_t kMostFileBytes = 64u << 20;

}  // namespace

CMotionFileBox::CMotionFileBox(Motion& motion) : QGroupBox(Text(kFileBox)), m_motion(motion) {
    auto* grid = new QGridLayout(this);
    // A button at (row, column) that runs act with what its dialog gave, unless it was cancelled.
    using Asked = std::optional<QString>;
    const auto add = [&](const CTextPair& text, int row, int column, std::function<Asked()> ask,
                         bool (CMotionFileBox::*act)(const QString&)) {
        auto* button = new QPushButton(Text(text));
        grid->addWidget(button, row, column);
        m_buttons << button;
        connect(button, &QPushButton::clicked, this, [this, ask, act] {
            if (const Asked given = ask()) (this->*act)(*given);
        });
    };
    const auto file = [](const QString& path) { return path.isEmpty() ? Asked() : Asked(path); };
    const auto title = [this] { return window()->windowTitle(); };  // the window's, once inside it
    add(kOpen, 0, 0, [=, this] { return file(QFileDialog::getOpenFileName(this, title(), {}, Text(kFilter))); },
        &CMotionFileBox::Open);
    add(kSave, 0, 1,
        [=, this] { return file(QFileDialog::getSaveFileName(this, title(), QStringLiteral("motion.json"), Text(kFilter))); },
        &CMotionFileBox::Save);
    add(kExport, 1, 0,
        [=, this] {
            return file(QFileDialog::getSaveFileName(this, title(), QStringLiteral("motion.csv"), Text(kCsvFilter)));
        },
        &CMotionFileBox::ExportCsv);
    add(kMap, 1, 1,
        [=, this] {
            bool ok = false;
            const QString text = QInputDialog::getText(this, title(), Text(kMapPrompt), QLineEdit::Normal, {}, &ok);
            return ok ? Asked(text) : Asked();
        },
        &CMotionFileBox::MapIds);
}

bool CMotionFileBox::Open(const QString& path) {
    const WholeFile::Contents contents = WholeFile::Read(path.toStdString(), kMostFileBytes);
    if (!contents.Ok()) {
        Say(Text(kFileProblem).arg(path, Text(kCannotRead)));
        return false;
    }
    std::string why;
    auto motion = MotionFile::Parse(std::string(contents.bytes.begin(), contents.bytes.end()), &why);
    if (!motion) {
        Say(Text(kFileProblem).arg(path, QString::fromStdString(why)));
        return false;
    }
    m_motion = std::move(*motion);
    Replaced();
    Say(Text(kOpened).arg(QFileInfo(path).fileName()).arg(m_motion.ids.size()).arg(m_motion.samples.size()).arg(m_motion.poses.size()));
    return true;
}

bool CMotionFileBox::Save(const QString& path) {
    std::string why;
    if (!SafeFile::Write(path.toStdString(), MotionFile::ToJson(m_motion), &why)) {
        Say(Text(kFileProblem).arg(path, QString::fromStdString(why)));
        return false;
    }
    Say(Text(kSaved).arg(path));
    return true;
}

bool CMotionFileBox::ExportCsv(const QString& path) {
    const QFileInfo info(path);
    const QString poses = info.dir().filePath(info.completeBaseName() + QStringLiteral("-poses.csv"));
    std::string why;
    if (!SafeFile::Write(path.toStdString(), MotionFile::SamplesCsv(m_motion), &why) ||
        !SafeFile::Write(poses.toStdString(), MotionFile::PosesCsv(m_motion), &why)) {
        Say(Text(kFileProblem).arg(path, QString::fromStdString(why)));
        return false;
    }
    Say(Text(kExported).arg(path + QStringLiteral(", ") + poses));
    return true;
}

bool CMotionFileBox::MapIds(const QString& text) {
    std::map<uint8_t, uint8_t> map;
    for (const QString& pair : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList sides = pair.split('=');
        bool oldOk = false, newOk = false;
        const int from = sides.value(0).trimmed().toInt(&oldOk);
        const int to = sides.value(1).trimmed().toInt(&newOk);
        if (sides.size() != 2 || !oldOk || !newOk || from < 0 || from > 253 || to < 0 || to > 253) {
            Say(Text(kBadMap));
            return false;
        }
        map[static_cast<uint8_t>(from)] = static_cast<uint8_t>(to);
    }
    std::string why;
    auto mapped = MotionFile::MapIds(m_motion, map, &why);
    if (!mapped) {
        Say(QString::fromStdString(why));
        return false;
    }
    m_motion = std::move(*mapped);
    Replaced();
    Say(Text(kMapped).arg(ToolWidgets::IdList(m_motion.ids)));
    return true;
}

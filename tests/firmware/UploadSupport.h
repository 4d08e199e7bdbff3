// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "CDDload.h"
#include "CVornakDlg.h"
#include "SimShell.h"

namespace UploadSupport {

using Bytes = std::vector<uint8_t>;

inline CDDload* DownloadPage(CVornakDlg& dlg) {
    return static_cast<CDDload*>(dlg.PageWidget(CVornakDlg::kDownload));
}

// The data area of every block an upload of file sends, one after the other: a block that the
// file does not fill keeps the rest of the previous block (a new buffer holds 0x1A).
inline Bytes SentData(const Bytes& file) {
    Bytes area(128, 0x1A);
    Bytes sent;
    for (size_t at = 0; at < file.size(); at += area.size()) {
        size_t count = std::min(area.size(), file.size() - at);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), count, area.begin());
        sent.insert(sent.end(), area.begin(), area.end());
    }
    return sent;
}

inline Bytes ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

inline void WriteFile(const QString& path, const Bytes& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
}

// Bytes 0, 1, 2 … 250, 0, 1 …: a block out of place shows in the data.
inline Bytes Pattern(size_t length) {
    Bytes data(length);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i % 251);
    return data;
}

// Fills in the page's boxes and presses "升级"; returns when the upload task has ended.
inline bool Upgrade(CVornakDlg& dlg, const QString& path, int attempts, int timeoutMs) {
    CDDload* page = DownloadPage(dlg);
    page->Ctl<QLineEdit>(1034)->setText(path);
    page->Ctl<QLineEdit>(1035)->setText(QString::number(attempts));
    QTest::mouseClick(page->Ctl<QAbstractButton>(1018), Qt::LeftButton);
    return SimShell::RunUntil([page] { return !page->Uploading(); }, timeoutMs);
}

inline const std::string& FailureText() {
    static const std::string text("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC");  // 下载失败 in GBK
    return text;
}

// The failure text, then the closing line that says so; never a success.
inline bool ReportsFailure(const std::string& log) {
    const size_t failed = log.find(FailureText());
    return failed != std::string::npos && log.find("Upload failed.", failed) != std::string::npos &&
           log.find("succeeded") == std::string::npos;
}

}  // namespace UploadSupport

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "CResourceModule.h"
#include "TextPairs.h"

namespace {
constexpr int kLicenceLine = 20;
constexpr CTextPair kLicence{"Free software under the GNU GPL, version 3 or later.", "自由软件，按 GNU GPL 第 3 版或更新版本授权。"};
}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    const auto& module = CResourceModule::Current();
    QWidget* form = module.LoadTemplate(100, this);
    if (!form) return;
    setFixedSize(form->size());
    setWindowTitle(form->windowTitle());
    if (auto* icon = form->findChild<QLabel*>(QStringLiteral("c1000")))
        icon->setPixmap(module.LoadIcon(128).scaled(icon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (auto* ok = form->findChild<QPushButton*>(QStringLiteral("c1")))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The licence, on a line of its own below the template.
    auto* licence = new QLabel(TextPairs::Text(kLicence), this);
    licence->setGeometry(16, form->height(), form->width() - 32, kLicenceLine);
    setFixedSize(form->width(), form->height() + kLicenceLine + 8);
}

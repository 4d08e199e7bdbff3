/*
 * Fills the dialog from resource template 100, scales icon 128 into label c1000 without distorting
 * it and lets button c1 accept; without the template the dialog stays empty.
 */
#include "CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "CResourceModule.h"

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
}

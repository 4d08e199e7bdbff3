#include "CPage.h"

#include <QPainter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "CResourceModule.h"

CPage::CPage(int templateNumber, int pictureNumber, QWidget* parent) : QWidget(parent) {
    const auto& module = CResourceModule::Current();
    if (QWidget* form = module.LoadTemplate(templateNumber, this)) {
        form->move(0, 0);
        resize(form->size());
        setAccessibleName(form->windowTitle());
    }
    // The picture covers the whole page: nothing underneath needs painting first.
    if (module.LoadPng(pictureNumber, m_background)) setAttribute(Qt::WA_OpaquePaintEvent);
    // The hidden default button keeps Enter from doing anything.
    if (auto* ok = Ctl<QPushButton>(1)) ok->hide();
    hide();
}

namespace {

bool Refuse(QLineEdit* box, const QString& message, bool loud) {
    if (loud) {
        QMessageBox::warning(box->window(), box->window()->windowTitle(), message);
        box->setFocus();
    }
    return false;
}

}  // namespace

bool CPage::ReadIntBox(int id, int& field, bool loud) {
    auto* box = Ctl<QLineEdit>(id);
    bool ok = false;
    int value = box->text().trimmed().toInt(&ok);
    if (!ok) return Refuse(box, QStringLiteral("请输入一个整数。"), loud);
    field = value;
    return true;
}

bool CPage::ReadByteBox(int id, uint8_t& field, bool loud) {
    auto* box = Ctl<QLineEdit>(id);
    bool ok = false;
    uint value = box->text().trimmed().toUInt(&ok);
    if (!ok || value > 255) return Refuse(box, QStringLiteral("请输入一个在 0 和 255 之间的整数。"), loud);
    field = static_cast<uint8_t>(value);
    return true;
}

void CPage::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // opaque: a plain copy
    painter.drawImage(QPoint(0, 0), *m_background, QRect(kOrigin, size()));
}

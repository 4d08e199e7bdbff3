#include "CPage.h"

#include <QPainter>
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

void CPage::paintEvent(QPaintEvent*) {
    if (!m_background) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // opaque: a plain copy
    painter.drawImage(QPoint(0, 0), *m_background, QRect(kOrigin, size()));
}

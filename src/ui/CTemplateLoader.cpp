// SPDX-License-Identifier: GPL-3.0-or-later
#include "CTemplateLoader.h"

#include "CButtonST.h"

// The button made here must be given its name, because forms find their controls by object name;
// other classes go to QUiLoader.
QWidget* CTemplateLoader::createWidget(const QString& className, QWidget* parent,
                                       const QString& name) {
    if (className == QLatin1String("CButtonST")) {
        auto* button = new CButtonST(parent);
        button->setObjectName(name);
        return button;
    }
    return QUiLoader::createWidget(className, parent, name);
}

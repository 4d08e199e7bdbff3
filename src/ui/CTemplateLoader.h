// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUiLoader>

// Builds dialog templates, creating the program's own control classes (CButtonST, ...) where a
// template names them.
class CTemplateLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;
};

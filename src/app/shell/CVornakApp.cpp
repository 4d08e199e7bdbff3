// SPDX-License-Identifier: GPL-3.0-or-later
#include "CVornakApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTranslator>

#include "CFirstFrameQuit.h"
#include "CResourceModule.h"
#include "CVornakDlg.h"
#include "TextPairs.h"

CVornakApp::CVornakApp() { TextPairs::SetLanguageFlag(m_languageFlag); }

QTranslator* CVornakApp::InstallQtTexts() {
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;  // Qt's translations are not installed: its buttons stay English
    }
    QApplication::installTranslator(translator);
    return translator;
}

int CVornakApp::InitInstance(const QString& packPath, bool quitAfterFirstFrame) {
    QElapsedTimer started;
    started.start();
    // Without the pack the program runs on its own (Chinese) resources, and the texts that code
    // sets follow them: the flag turns Chinese before any window exists. Nothing is reported.
    if (m_languageFlag == 0 && !CResourceModule::Current().LoadPack(packPath)) {
        m_languageFlag = 1;
        TextPairs::SetLanguageFlag(m_languageFlag);
    }
    if (m_languageFlag != 0) InstallQtTexts();
    CVornakDlg dialog;
    dialog.move(0, 0);
    if (quitAfterFirstFrame) new CFirstFrameQuit(&dialog, started);
    dialog.exec();
    return 0;
}

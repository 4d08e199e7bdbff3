// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTranslator;

// The application: loads the English resource pack EnDll.rcc when one was found (beside the
// program or in its share folder) and runs in English; without it, in Chinese throughout (the
// language flag follows the resources, set once before the main window exists). Then it runs the
// main window until it closes.
class CVornakApp {
public:
    CVornakApp();
    // Start-up: returns the process exit code once the main window has closed. packPath is empty
    // when no pack was found. With quitAfterFirstFrame the window closes itself after its first
    // painted frame.
    int InitInstance(const QString& packPath, bool quitAfterFirstFrame = false);
    int LanguageFlag() const { return m_languageFlag; }
    // Qt's own texts (the Yes and No of a question, the file dialogs) in Chinese, from Qt's
    // translations (Debian's qt6-translations-l10n), owned by the application (deleted, it is
    // taken out again); null when they are not installed.
    static QTranslator* InstallQtTexts();

private:
    int m_languageFlag = 0;
};

#include "CVornakApp.h"

#include "CResourceModule.h"
#include "CVornakDlg.h"
#include "TextPairs.h"

CVornakApp::CVornakApp() { TextPairs::SetLanguageFlag(m_languageFlag); }

int CVornakApp::InitInstance(const QString& packPath) {
    // Without the pack the program runs on its own (Chinese) resources; the texts that code sets
    // stay English. Nothing is reported.
    if (m_languageFlag == 0) CResourceModule::Current().LoadPack(packPath);
    CVornakDlg dialog;
    dialog.move(0, 0);
    dialog.exec();
    return 0;
}

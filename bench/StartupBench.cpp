// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first painted frame of the main window: application object, resource pack,
// main window with its six pages, first paint. Prints milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "CResourceModule.h"
#include "CVornakDlg.h"

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QApplication& app) : m_app(app) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QMetaObject::invokeMethod(&m_app, &QApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;

private:
    QApplication& m_app;
};

}  // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK));
    CVornakDlg dialog;
    FirstPaint watcher(app);
    dialog.installEventFilter(&watcher);
    dialog.show();
    app.exec();
    std::printf("start-up to first painted frame: %lld ms (platform %s)\n",
                static_cast<long long>(clock.elapsed()), qPrintable(QGuiApplication::platformName()));
    return watcher.painted ? 0 : 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The search's own pace, measured from outside as a user sees it: a vornak-sim process with
// servos 1 at 1000000, 5 at 115200 and 7 at 57600 as COM 1; the program presses "Search" and
// times until "Scan finished" appears in the progress list, then presses "Stop". Five runs (or
// the number given) of the fixed-rate search (every ID at 1000000) and of the all-rates search.
// Targets: fixed <= 3.7 s, all rates <= 21 s (the pacing of the search plus 5 %).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CVornakDlg.h"
#include "SimProcess.h"

namespace {

// Runs one search and returns the seconds from the press to "Scan finished" (-1: not in time).
double TimeSearch(CVornakDlg& dlg, bool allRates, int* listed) {
    dlg.Ctl<QCheckBox>(1031)->setChecked(false);
    dlg.Ctl<QRadioButton>(allRates ? 1006 : 1005)->setChecked(true);
    dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("1000000"));
    auto* progress = dlg.Ctl<QListWidget>(1021);
    QEventLoop loop;
    QElapsedTimer clock;
    double seconds = -1;
    auto connection = QObject::connect(progress->model(), &QAbstractItemModel::rowsInserted, &loop,
                                       [&](const QModelIndex&, int, int last) {
                                           if (progress->item(last)->text() == QLatin1String("Scan finished")) {
                                               seconds = clock.nsecsElapsed() / 1e9;
                                               loop.quit();
                                           }
                                       });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    dlg.Ctl<QPushButton>(1011)->click();
    loop.exec();
    QObject::disconnect(connection);
    *listed = dlg.Ctl<QTableWidget>(1008)->rowCount();
    dlg.Ctl<QPushButton>(1011)->click();  // Stop: back to the pages
    return seconds;
}

void Report(const char* name, std::vector<double> times, double target) {
    std::sort(times.begin(), times.end());
    std::printf("%-10s min %.2f s  median %.2f s  max %.2f s  (target <= %.1f s) %s\n", name, times.front(),
                times[times.size() / 2], times.back(), target,
                times[times.size() / 2] <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    SimProcess sim("vornak-bench-search", {"1@1000000", "5@115200", "7@57600"});

    int status = 0;
    {
        CVornakDlg dlg;
        dlg.show();
        for (bool allRates : {false, true}) {
            std::vector<double> times;
            for (int run = 0; run < runs; ++run) {
                int listed = 0;
                double seconds = TimeSearch(dlg, allRates, &listed);
                std::printf("%s run %d: %.3f s, %d listed\n", allRates ? "all rates" : "fixed", run + 1, seconds, listed);
                std::fflush(stdout);
                if (seconds < 0 || listed != (allRates ? 3 : 1)) status = 1;
                times.push_back(seconds);
            }
            Report(allRates ? "all rates" : "fixed", times, allRates ? 21.0 : 3.7);
        }
    }
    return status;
}

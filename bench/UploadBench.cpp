// SPDX-License-Identifier: GPL-3.0-or-later
// A firmware upload through the Download page against the simulated boot loader, timed from the
// click on "升级" to the end of the upload task, and set against the protocol's own pacing:
// 5 request bytes of 100 ms each (2 from the button, 3 answered attempts of the task) and
// 300 ms per block. Prints the time, the bound and their ratio; exits 1 when the servo did not
// keep the image or the upload took more than 1.05 times the bound.
//
// Usage: upload_bench [KiB]   (default 64, that is 512 blocks, about 2 min 35 s)
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "CDDload.h"
#include "SimFirmwareImage.h"
#include "SimShell.h"

int main(int argc, char* argv[]) {
    const int kib = argc > 1 ? std::atoi(argv[1]) : 64;
    if (kib <= 0) {
        std::fprintf(stderr, "usage: upload_bench [KiB]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SimShell shell({"1@1000000:drift=0"});
    shell.dlg->SwitchPage(CVornakDlg::kDownload);
    auto* page = static_cast<CDDload*>(shell.dlg->PageWidget(CVornakDlg::kDownload));

    // A whole number of blocks with the simulated header, so the servo comes back with 9.9.
    const size_t size = static_cast<size_t>(kib) * 1024;
    const auto image = SimFirmwareImage::Build({1, 99, "bench"}, std::vector<uint8_t>(size - SimFirmwareImage::kHeaderSize, 0x5A));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    std::ofstream(path.toStdString(), std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("1"));
    page->Ctl<QAbstractButton>(1041)->click();
    if (!SimShell::RunUntil([page] { return page->LogText() == "C"; }, 3000)) {
        std::fprintf(stderr, "the servo did not enter its boot loader\n");
        return 1;
    }
    page->Ctl<QLineEdit>(1034)->setText(path);

    const int blocks = static_cast<int>(image.size() / 128);
    const auto start = std::chrono::steady_clock::now();
    page->Ctl<QAbstractButton>(1018)->click();
    SimShell::RunUntil([page] { return !page->Uploading(); }, (blocks * 300 + 500) * 2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SimShell::RunUntil([&shell] { return shell.bus->InBootLoader(1) == false; }, 1000);

    const double bound = blocks * 0.300 + 5 * 0.100;
    const double ratio = seconds / bound;
    const bool kept = shell.bus->KeptImage(1) == image;
    std::printf("upload of %zu bytes (%d blocks): %.3f s; pacing bound %.3f s; ratio %.4f (target <= 1.05); image %s\n",
                image.size(), blocks, seconds, bound, ratio, kept ? "kept" : "NOT kept");
    return kept && ratio <= 1.05 ? 0 : 1;
}

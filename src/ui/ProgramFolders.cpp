// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace ProgramFolders {

namespace {
// The string passes as UTF-8 bytes, which POSIX systems use unchanged as the file name.
std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}
}  // namespace

std::filesystem::path Program() { return LocalPath(QCoreApplication::applicationDirPath()); }

std::vector<std::filesystem::path> Data() {
    // cleanPath removes the ".." in the text alone, without reading the disk: /usr/bin/../share
    // becomes /usr/share.
    std::vector<std::filesystem::path> dirs{LocalPath(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share")))};
    // Folders are added unchecked, so one may not exist or may appear twice.
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs.push_back(LocalPath(dir));
    return dirs;
}

}  // namespace ProgramFolders

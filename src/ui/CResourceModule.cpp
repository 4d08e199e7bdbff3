// SPDX-License-Identifier: GPL-3.0-or-later
#include "CResourceModule.h"

#include <QFile>
#include <QResource>

#include "CTemplateLoader.h"

namespace {
// Every load builds its path from the root current at that moment, so loading or unloading a pack
// changes later loads only; widgets, strings and images already handed out stay as they are.
const QString kOwnRoot = QStringLiteral(":/zh");
const QString kPackRoot = QStringLiteral(":/en");
}  // namespace

CResourceModule& CResourceModule::Current() {
    static CResourceModule module;
    return module;
}

bool CResourceModule::LoadPack(const QString& rccPath) {
    if (PackLoaded()) return true;
    if (!QFile::exists(rccPath) || !QResource::registerResource(rccPath)) return false;
    // Registration accepts any valid resource file, so the pack's root can be tested only
    // afterwards; unregistering keeps a foreign file's contents from staying mounted.
    if (!QFile::exists(kPackRoot)) {  // a resource file, but not our pack
        QResource::unregisterResource(rccPath);
        return false;
    }
    m_packPath = rccPath;
    return true;
}

void CResourceModule::UnloadPack() {
    if (!PackLoaded()) return;
    // Unregistering needs the path used at registration, so m_packPath is cleared after it; the
    // empty path then switches Root back.
    QResource::unregisterResource(m_packPath);
    m_packPath.clear();
}

QString CResourceModule::Root() const { return PackLoaded() ? kPackRoot : kOwnRoot; }

// With no pack loaded, ("icons", 12, ".png") gives ":/zh/icons/12.png".
QString CResourceModule::Path(const char* kind, int n, const char* suffix) const {
    return QStringLiteral("%1/%2/%3%4").arg(Root(), QLatin1String(kind)).arg(n).arg(
        QLatin1String(suffix));
}

QWidget* CResourceModule::LoadTemplate(int n, QWidget* parent) const {
    QFile file(Path("templates", n, ".ui"));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    CTemplateLoader loader;
    return loader.load(&file, parent);
}

QString CResourceModule::LoadString(int n) const {
    QFile file(Path("strings", n, ".txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trimming removes the file's final newline, and also any blanks at either end of the string
    // itself.
    return QString::fromUtf8(file.readAll()).trimmed();
}

QPixmap CResourceModule::LoadIcon(int n) const { return QPixmap(Path("icons", n, ".png")); }

int CResourceModule::LoadPng(int n, std::unique_ptr<QImage>& slot) const {
    QString path = Path("png", n, ".png");
    if (!QFile::exists(path)) return 0;
    QImage image(path);
    // A file that exists but cannot be decoded also returns 0 before slot is touched.
    if (image.isNull()) return 0;
    // The painter's own format: drawing it needs no conversion at every paint.
    slot = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return 1;
}

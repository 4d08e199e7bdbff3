// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>

class QWidget;

// The module from which every template, string, icon and picture is loaded by its number: the
// program's own (Chinese) resources, compiled in under ":/zh", or the English resource pack
// EnDll.rcc once it has been loaded, for every window alike. Inside a module:
//   templates/<n>.ui   dialog templates (Qt Designer; controls named c<identifier>)
//   strings/<n>.txt    string resources (UTF-8)
//   icons/<n>.png      icons
//   png/<n>.png        pictures
class CResourceModule {
public:
    static CResourceModule& Current();

    // Loads the English pack; on success it becomes the current module. Returns false and keeps
    // the program's own resources when the file is missing or unreadable.
    bool LoadPack(const QString& rccPath);
    // Back to the program's own resources (for tests).
    void UnloadPack();
    bool PackLoaded() const { return !m_packPath.isEmpty(); }
    // The loaded pack's file; empty while the program's own resources are current.
    const QString& PackPath() const { return m_packPath; }
    QString Root() const;

    // Template n, built as a child of parent with its controls; nullptr when there is none.
    QWidget* LoadTemplate(int n, QWidget* parent) const;
    // String n; empty when there is none.
    QString LoadString(int n) const;
    // Icon n at its stored size; null when there is none.
    QPixmap LoadIcon(int n) const;
    // Picture n into slot, replacing (and freeing) what the slot held. Returns 1, or 0 for a
    // missing picture, leaving the slot as it was.
    int LoadPng(int n, std::unique_ptr<QImage>& slot) const;

private:
    QString Path(const char* kind, int n, const char* suffix) const;

    QString m_packPath;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ResourceCatalog;

// One image showing every icon enlarged, the Control page's gauges enlarged and every picture,
// for looking the art over.
class ContactSheet {
public:
    static bool write(const ResourceCatalog& catalog, const QString& file);
};

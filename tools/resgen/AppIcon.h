// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application icon for the desktop, written in the layout of the hicolor icon theme:
//   DIR/<n>x<n>/apps/vornak.png for every size of kSizes, and DIR/scalable/apps/vornak.svg.
namespace AppIcon {

inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// False with a message on the first failure.
bool write(const QString& dir, QString* error);

}  // namespace AppIcon

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "../PageLayout.h"

// The layout tables of the main window's picture and of the six page pictures.
namespace Layouts {

inline const QPoint kPageOrigin{215, 99};  // where every page sits in the main window
inline const QSize kPictureSize{822, 595};
inline const QSize kPageSize{597, 486};

PageLayout mainWindow();
PageLayout controlPage();
PageLayout demoPage();
PageLayout limitPage();
PageLayout curvePage();
PageLayout downloadPage();
PageLayout versionPage();

// Main window first, then the pages in the order of the page buttons.
std::vector<PageLayout> all();

}  // namespace Layouts

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layouts.h"

namespace Layouts {

// Calls the seven builders anew each time and returns their tables by value.
std::vector<PageLayout> all() {
    return {mainWindow(), controlPage(),  demoPage(),   limitPage(),
            curvePage(),  downloadPage(), versionPage()};
}

}  // namespace Layouts

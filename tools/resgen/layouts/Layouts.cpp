#include "Layouts.h"

namespace Layouts {

std::vector<PageLayout> all() {
    return {mainWindow(), controlPage(),  demoPage(),   limitPage(),
            curvePage(),  downloadPage(), versionPage()};
}

}  // namespace Layouts

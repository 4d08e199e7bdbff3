// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

#include "Text.h"

// The one palette and type scale shared by every picture and icon.
namespace Theme {

// Surfaces
inline const QColor kWindow{0xE4, 0xE9, 0xEF};    // main window background
inline const QColor kPage{0xF4, 0xF6, 0xF9};      // page area
inline const QColor kCard{0xFF, 0xFF, 0xFF};      // group frames (controls sit on white)
inline const QColor kStripTop{0x22, 0x2E, 0x3C};  // title strip, top of its gradient
inline const QColor kStripBottom{0x1A, 0x24, 0x30};
inline const QColor kFace{0xF1, 0xF4, 0xF8};  // gauge faces

// Lines
inline const QColor kBorder{0xC6, 0xCF, 0xDA};   // 1-px frames
inline const QColor kOutline{0x11, 0x18, 0x22};  // window outline
inline const QColor kTick{0x3A, 0x46, 0x54};

// Text
inline const QColor kInk{0x24, 0x30, 0x3D};    // titles
inline const QColor kLabel{0x3B, 0x48, 0x57};  // labels
inline const QColor kMuted{0x74, 0x81, 0x90};  // notes, units, scale labels
inline const QColor kOnDark{0xF2, 0xF5, 0xF8};
inline const QColor kOnDarkMuted{0x9A, 0xA8, 0xB8};

// Accents
inline const QColor kAccent{0x17, 0x74, 0xC8};  // blue: titles' bars, hover states
inline const QColor kAccentDark{0x10, 0x5A, 0xA0};
inline const QColor kAccentSoft{0xDC, 0xEA, 0xF8};  // inactive tabs
inline const QColor kNeedle{0xF0, 0x84, 0x00};      // orange needle
inline const QColor kDanger{0xDD, 0x3B, 0x32};
inline const QColor kGood{0x26, 0xA6, 0x4A};
inline const QColor kWarmZone{0xF6, 0xC9, 0xC4};

// Type scale, in pixels
enum class Role { PageTitle, GroupTitle, Label, Small, Tiny, Product, ButtonText };

// The font of a role, chosen by family name so the output does not follow system defaults.
QFont font(Role role, Language language);

// The family every picture uses; warns on stderr when the system substitutes another one.
QString family();
void checkFontAvailable();

}  // namespace Theme

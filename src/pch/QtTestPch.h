// SPDX-License-Identifier: GPL-3.0-or-later
// The GUI test programs' precompiled header: the GUI's, and QtTest.
#pragma once

#include "QtWidgetsPch.h"

#include <QtTest>

// The GUI test programs' precompiled header: the GUI's, and QtTest.
#pragma once

#include "QtWidgetsPch.h"

#include <QtTest>

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LimitSliders.h"

using namespace LimitSliders;

// Register value → slider position (clamped to the slider's range) → value apply writes back.
TEST(LimitSlidersTest, ConversionsClampAtTheSliderEnds) {
    // Each row pairs the two directions of one conversion, so a change to one without the other
    // shows up.
    struct Case {
        const char* what;
        int (*toSlider)(int);
        int (*fromSlider)(int);
        int value;
        int slider;
        int writtenBack;
    };
    // Three of the scales are inverted. Temperature is 100 minus the position, voltage in tenths
    // is 250 minus it and torque is 1023 minus it: 65 tenths sits at 185 and comes back as 65. Out
    // of range, 200 tenths would be position 50, stops at 60 and comes back as 190. Angles aren't
    // inverted, so AngleSlider serves for both directions.
    const Case cases[] = {
        {"temperature 80", TemperatureSlider, TemperatureLimit, 80, 20, 80},
        {"temperature 0", TemperatureSlider, TemperatureLimit, 0, 100, 0},
        {"temperature 100", TemperatureSlider, TemperatureLimit, 100, 0, 100},
        {"temperature above 100", TemperatureSlider, TemperatureLimit, 150, 0, 100},
        {"voltage 6.0", VoltageSlider, Voltage, 60, 190, 60},
        {"voltage 6.5", VoltageSlider, Voltage, 65, 185, 65},
        {"voltage 13.0", VoltageSlider, Voltage, 130, 120, 130},
        {"voltage 19.0", VoltageSlider, Voltage, 190, 60, 190},
        {"voltage 20.0, above the range", VoltageSlider, Voltage, 200, 60, 190},
        {"voltage 5.0, below the range", VoltageSlider, Voltage, 50, 190, 60},
        {"torque 1023", TorqueSlider, Torque, 1023, 0, 1023},
        {"torque 0", TorqueSlider, Torque, 0, 1023, 0},
        {"torque above 1023", TorqueSlider, Torque, 2000, 0, 1023},
        {"angle 300", AngleSlider, AngleSlider, 300, 300, 300},
        {"angle above 1023", AngleSlider, AngleSlider, 2000, 1023, 1023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.toSlider(c.value), c.slider);
        // Starts from the expected position, not from the result of the line above, so each
        // direction is judged on its own.
        EXPECT_EQ(c.fromSlider(c.slider), c.writtenBack);
    }
}

TEST(LimitSlidersTest, VoltageTexts) {
    struct Case {
        int tenths;
        const char* text;
    };
    // The text isn't clamped to the slider range of 6.0 to 19.0 V: 200 gives 20.0 and 0 gives 0.0.
    // The tenths are kept even when zero.
    for (auto c : {Case{60, "6.0"}, Case{65, "6.5"}, Case{130, "13.0"}, Case{190, "19.0"},
                   Case{200, "20.0"}, Case{0, "0.0"}, Case{255, "25.5"}}) {
        EXPECT_EQ(VoltageText(c.tenths), c.text) << c.tenths;
    }
}

// The maximum never goes below the minimum and the reverse. Voltage sliders are inverted:
// a larger position is a lower voltage.
TEST(LimitSlidersTest, MaximumNeverBelowMinimum) {
    // stays is where the moved slider ends up: its new position if allowed, otherwise the position
    // of the other slider.
    struct Case {
        const char* what;
        int (*moved)(int, int);
        int position;
        int other;
        int stays;
    };
    // Position 186 means 250 - 186 = 64 tenths, below the minimum of 65 at position 185, so the
    // maximum is held at 185. Likewise 110 means 14.0 V, above the maximum of 13.0 V at 120, and
    // the minimum stops at 120. Equal limits are allowed.
    const Case cases[] = {
        {"max angle dragged below min", MovedMaxAngle, 200, 300, 300},
        {"max angle above min", MovedMaxAngle, 400, 300, 400},
        {"max angle onto min", MovedMaxAngle, 300, 300, 300},
        {"min angle dragged above max", MovedMinAngle, 400, 300, 300},
        {"min angle below max", MovedMinAngle, 200, 300, 200},
        {"max voltage 6.4 V below min 6.5 V", MovedMaxVoltageSlider, 186, 185, 185},
        {"max voltage 13.0 V above min 6.5 V", MovedMaxVoltageSlider, 120, 185, 120},
        {"min voltage 14.0 V above max 13.0 V", MovedMinVoltageSlider, 110, 120, 120},
        {"min voltage 6.5 V below max 13.0 V", MovedMinVoltageSlider, 185, 120, 185},
        {"min voltage onto max", MovedMinVoltageSlider, 120, 120, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.moved(c.position, c.other), c.stays);
    }
}

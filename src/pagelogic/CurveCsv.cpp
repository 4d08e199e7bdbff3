// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveCsv.h"

#include "CurveTrace.h"

namespace CurveCsv {

std::string Text(const CCurveSeries& series) {
    std::string text = std::string(kHeader) + "\n";
    // The series are read by one shared index, which relies on their having equal lengths.
    const auto& goal = series.Of(Curve::kGoal);
    const auto& position = series.Of(Curve::kPosition);
    const auto& speed = series.Of(Curve::kSpeed);
    const auto& load = series.Of(Curve::kLoad);
    const auto& times = series.TimesMs();
    // With 600 samples appended and 589 kept, the oldest is number 12. For an empty series the
    // value goes unused.
    const uint64_t first = series.Appended() - series.Size() + 1;
    for (size_t i = 0; i < series.Size(); ++i) {
        const auto number = static_cast<long long>(first + i);
        // One wider type lets a single loop print counts, times and registers. The order must
        // match kHeader.
        const long long fields[] = {number,
                                    static_cast<long long>(times[i]),
                                    goal[i],
                                    position[i],
                                    CurveTrace::SignedValue(speed[i]),
                                    CurveTrace::SignedValue(load[i]),
                                    speed[i],
                                    load[i]};
        for (long long field : fields) text += std::to_string(field) + ',';
        // Each field was written with a comma after it; the last one becomes the line break.
        text.back() = '\n';
    }
    return text;
}

}  // namespace CurveCsv

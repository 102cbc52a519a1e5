#include "Platform/Multitouch/ContactSize.h"

#include <linux/input.h>

#include <algorithm>
#include <cmath>

namespace lumaret::multitouch {

namespace {
// The exponent that takes `finger` to fingerSize when `palm` is palmSize.
double exponentFor(double finger, double palm) {
    return std::log(ContactSize::palmSize / ContactSize::fingerSize) / std::log(palm / finger);
}
} // namespace

ContactSize::ContactSize(const Axes& axes) {
    // A touch major counts only in millimetres or against the pad's own palm
    // threshold: in bare sensor units it means something else on every pad.
    const auto& major = axes.touchMajor;
    if (major && (major->resolution > 0 || axes.palmMajorThreshold)) {
        measure_ = Measure::touchMajor;
        exponent_ = exponentFor(fingerMajorMM, palmMajorMM);
        palmLevel_ = axes.palmMajorThreshold && *axes.palmMajorThreshold > 0
                         ? static_cast<double>(*axes.palmMajorThreshold)
                         : palmMajorMM * major->resolution;
        return;
    }
    const auto& pressure = axes.pressure;
    const auto& threshold = axes.palmPressureThreshold;
    if (pressure && threshold && *threshold > pressure->minimum) {
        measure_ = Measure::pressure;
        exponent_ = exponentFor(fingerPressureRatio, 1.0);
        offset_ = pressure->minimum;
        palmLevel_ = static_cast<double>(*threshold) - offset_;
    }
}

double ContactSize::scaled(double value) const {
    const double fraction = std::max(0.0, value - offset_) / palmLevel_;
    return palmSize * std::pow(fraction, exponent_);
}

double ContactSize::sizeOf(const ContactSample& sample) const {
    double size = fingerSize;
    switch (measure_) {
    case Measure::touchMajor:
        size = scaled(sample.touchMajor);
        break;
    case Measure::pressure:
        size = scaled(sample.pressure);
        break;
    case Measure::none:
        break;
    }
    // The firmware's own word on a palm outranks any measure.
    if (sample.toolType == MT_TOOL_PALM)
        size = std::max(size, palmSize);
    return size;
}

} // namespace lumaret::multitouch

#pragma once

#include <cstdint>
#include <optional>

namespace lumaret::multitouch {

// The range and resolution (units per millimetre, 0 when unknown) of one axis.
struct AxisRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t resolution = 0;
};

// What a contact says about its size, in the device's units.
struct ContactSample {
    std::int32_t toolType = 0; // MT_TOOL_FINGER
    std::int32_t touchMajor = 0;
    std::int32_t pressure = 0;
};

// The size a contact is reported with: about 1 for an ordinary fingertip and
// 4 or more for a palm, the scale the recognisers' palm rule is written for.
// Only what a pad says about each contact on its own tells a palm from a
// finger: the firmware's palm tool type, a touch major in millimetres (or
// against the pad's own palm threshold), or a per-contact pressure against
// the pad's own palm threshold. A pressure of the whole pad, or a per-contact
// one without a known threshold, is left alone: firm fingers on one pad press
// harder than palms on another. A pad that tells none of these has only
// fingers.
class ContactSize {
public:
    static constexpr double fingerSize = 1.0;
    static constexpr double palmSize = 4.0;

    // Calibrated on recordings of real pads. A touch major in millimetres: the
    // pads that report one with a resolution measured fingertips at 3.2-3.7 mm
    // and palms resting at an edge at 4.4-5.2 mm (most of a palm at the edge
    // lies off the sensor).
    static constexpr double fingerMajorMM = 3.2;
    static constexpr double palmMajorMM = 4.4;
    // A per-contact pressure: a fingertip presses about this fraction of the
    // pad's palm threshold.
    static constexpr double fingerPressureRatio = 0.4;

    // Which measure a pad's contacts are sized by.
    enum class Measure { none, touchMajor, pressure };

    // What a pad reports per contact (ABS_MT_TOUCH_MAJOR, ABS_MT_PRESSURE). A
    // palm threshold of the pad's own (in its units, from its device quirks)
    // replaces the calibrated palm level of a touch major and is what makes a
    // pressure count at all.
    struct Axes {
        std::optional<AxisRange> touchMajor;
        std::optional<AxisRange> pressure;
        std::optional<std::int32_t> palmMajorThreshold;
        std::optional<std::int32_t> palmPressureThreshold;
    };

    ContactSize() = default;
    explicit ContactSize(const Axes& axes);

    Measure measure() const { return measure_; }
    double sizeOf(const ContactSample& sample) const;

private:
    double scaled(double value) const;

    Measure measure_ = Measure::none;
    // size = palmSize * ((value - offset) / palmLevel) ^ exponent
    double offset_ = 0;
    double palmLevel_ = 1;
    double exponent_ = 1;
};

} // namespace lumaret::multitouch

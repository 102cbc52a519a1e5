#pragma once

#include "Platform/Multitouch/ContactFrame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret::multitouch {

// A device of a recorded session.
struct ReplayDevice {
    std::uint64_t id = 0;
    bool builtIn = false;
    // Hundredths of a millimetre; absent when the recording has no size (the
    // size query then fails).
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    std::optional<std::int32_t> family;
    // The event node it stands for, relative to the device folder (such as
    // "input/event5"); when set, the device is served only while that file
    // can be opened for reading, as a real touchpad's node.
    std::optional<std::string> node;

    bool operator==(const ReplayDevice&) const = default;
};

// A frame of a recorded session, `time` seconds after the session starts.
struct ReplayFrame {
    double time = 0;
    std::uint64_t device = 0;
    std::vector<ContactRecord> records;

    bool operator==(const ReplayFrame&) const = default;
};

// A recorded session in JSON Lines: the device lines first, then the frame
// lines. Parsing stops at the first line it cannot take; what came before it
// stays and `error` says why it stopped.
struct ReplayScript {
    static constexpr std::size_t maxLineLength = 64 * 1024;
    static constexpr std::size_t maxDevices = 16;
    static constexpr std::size_t maxTouchesPerFrame = 32;
    static constexpr std::size_t maxFrames = 1'000'000;
    static constexpr double maxTime = 1e6;        // seconds
    static constexpr double maxSideMM = 10'000.0; // keeps hundredths in 32 bits

    std::vector<ReplayDevice> devices;
    std::vector<ReplayFrame> frames;
    std::optional<std::string> error;

    // Takes the next line (without its newline); false once parsing has stopped.
    bool addLine(std::string_view line);
    // Parses a whole text, line by line.
    static ReplayScript parse(std::string_view text);
    // Reads and parses a file (regular files only); a file that cannot be read
    // gives an empty script with an error.
    static ReplayScript read(const char* path);

    // The frames of one device, in file order.
    std::vector<ReplayFrame> framesOf(std::uint64_t device) const;
    // Where they are in `frames`.
    std::vector<std::size_t> frameIndicesOf(std::uint64_t device) const;
    const ReplayDevice* device(std::uint64_t id) const;

private:
    bool fail(std::string reason);
    std::size_t lineNumber_ = 0;
};

} // namespace lumaret::multitouch

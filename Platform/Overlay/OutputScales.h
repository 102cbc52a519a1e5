#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct wl_output;

namespace lumaret {

class WaylandConnection;

// The compositor's outputs and the scale of each, as their wl_output objects
// report it, kept in step with the outputs the compositor offers. Events
// arrive through the connection's dispatch; main thread only.
class OutputScales {
public:
    explicit OutputScales(WaylandConnection& connection);
    ~OutputScales();
    OutputScales(const OutputScales&) = delete;
    OutputScales& operator=(const OutputScales&) = delete;

    // Binds the outputs that appeared and lets go of those that went.
    void sync();
    // The scale of one of the outputs bound here; nothing for any other.
    std::optional<int> scaleOf(const wl_output* output) const;
    // The largest scale of all outputs; 1 without any.
    int largest() const;

    // Called when an output reports a new scale.
    std::function<void(wl_output*)> changed;

private:
    struct Output {
        OutputScales* owner = nullptr;
        std::uint32_t name = 0;
        wl_output* output = nullptr;
        int scale = 1;
    };

    static void release(Output& output);
    static void onScale(void* data, wl_output* output, std::int32_t factor);

    WaylandConnection& connection_;
    // Held by pointer: the listeners keep each entry's address.
    std::vector<std::unique_ptr<Output>> outputs_;
};

} // namespace lumaret

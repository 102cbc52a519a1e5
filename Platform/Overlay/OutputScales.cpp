/*
 * Keeps one bound wl_output for each output global the connection lists, with the last scale each
 * one reported. sync first releases the entries whose global has gone, then binds any new output
 * globals and listens only for their scale events. onScale stores the scale, lifted to at least 1,
 * and calls changed only when the value differs. Queries answer from the entries bound here alone.
 */
#include "Platform/Overlay/OutputScales.h"

#include "Platform/Wayland/WaylandConnection.h"

#include <wayland-client.h>

#include <algorithm>

namespace lumaret {

namespace {

// Version 2 brings the scale; 3 the request to let an output go.
constexpr std::uint32_t outputVersion = 3;

void ignoreGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t) {}
void ignoreMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void ignoreDone(void*, wl_output*) {}
void ignoreText(void*, wl_output*, const char*) {}

} // namespace

OutputScales::OutputScales(WaylandConnection& connection) : connection_(connection) {}

OutputScales::~OutputScales() {
    // Every entry left is let go of; release skips one that is already null.
    for (auto& output : outputs_)
        release(*output);
}

void OutputScales::sync() {
    static const wl_output_listener listener = {
        .geometry = &ignoreGeometry,
        .mode = &ignoreMode,
        .done = &ignoreDone,
        .scale = &OutputScales::onScale,
        .name = &ignoreText,
        .description = &ignoreText,
    };
    // An output counts as offered while the connection still lists a global with its name.
    const auto offered = [this](std::uint32_t name) {
        return std::any_of(connection_.globals().begin(), connection_.globals().end(),
                           [name](const WaylandConnection::Global& g) { return g.name == name; });
    };
    std::erase_if(outputs_, [&](const std::unique_ptr<Output>& output) {
        if (offered(output->name))
            return false;
        release(*output);
        return true;
    });
    for (const WaylandConnection::Global& global : connection_.globals()) {
        // Only output globals that have no entry yet are bound.
        if (global.interface != wl_output_interface.name ||
            std::any_of(outputs_.begin(), outputs_.end(),
                        [&](const auto& output) { return output->name == global.name; }))
            continue;
        auto* bound =
            static_cast<wl_output*>(connection_.bind(global, wl_output_interface, outputVersion));
        // A failed bind gets no entry, so the next sync tries again.
        if (bound == nullptr)
            continue;
        // Until the output reports a scale, it counts as 1.
        auto output = std::make_unique<Output>(Output{this, global.name, bound, 1});
        wl_output_add_listener(bound, &listener, output.get());
        outputs_.push_back(std::move(output));
    }
}

std::optional<int> OutputScales::scaleOf(const wl_output* output) const {
    for (const auto& known : outputs_)
        if (known->output == output)
            return known->scale;
    return std::nullopt;
}

int OutputScales::largest() const {
    // Starting at 1 keeps the result at 1 or more, and at 1 with no outputs.
    int scale = 1;
    for (const auto& output : outputs_)
        scale = std::max(scale, output->scale);
    return scale;
}

void OutputScales::release(Output& output) {
    if (output.output == nullptr)
        return;
    // Version 3 can send release; an older binding can only be destroyed locally.
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
    // Nulling the pointer makes a second release do nothing.
    output.output = nullptr;
}

void OutputScales::onScale(void* data, wl_output* output, std::int32_t factor) {
    auto& known = *static_cast<Output*>(data);
    // A scale below 1 is no scale a buffer can take.
    const int scale = std::max(1, static_cast<int>(factor));
    // A repeated scale does not call changed.
    if (scale == known.scale)
        return;
    known.scale = scale;
    if (known.owner->changed)
        known.owner->changed(output);
}

} // namespace lumaret

#include "App/System/Volume.h"

#include "Platform/Audio/AudioOutput.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <limits>

namespace lumaret {

namespace {
// Read for every move of a volume slide: shared, not copied.
std::shared_ptr<const DefaultSink> defaultSink() {
    return AudioOutput::shared()->sharedDefaultSink();
}
} // namespace

std::uint32_t Volume::outputDevice() {
    const auto sink = defaultSink();
    // The server's "no index" would wrap to 0 below, which already means none.
    if (!sink || sink->index == std::numeric_limits<std::uint32_t>::max())
        return 0;
    return sink->index + 1;
}

bool Volume::canSetVolume() {
    const auto sink = defaultSink();
    return sink && sink->channels > 0;
}

bool Volume::canMute() {
    return defaultSink() != nullptr;
}

void Volume::onChange(std::function<void()> handler) {
    auto shared = std::make_shared<const std::function<void()>>(std::move(handler));
    AudioOutput::shared()->setChangeHandler(
        [shared] { DispatchQueue::main().async([shared] { (*shared)(); }); });
}

double Volume::level() {
    const auto sink = defaultSink();
    if (!sink || sink->channels == 0)
        return 0;
    return sink->volume;
}

} // namespace lumaret

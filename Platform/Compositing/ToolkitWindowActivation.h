#pragma once

#include "Platform/Compositing/WindowActivation.h"

namespace lumaret {

// The toolkit's platform does it: on Wayland the token goes to the compositor
// through xdg-activation, with the window's activation request. On X the
// window's user time and the activation request carry the handed-over time
// (the toolkit's own would be its last event's, older than the user's click
// elsewhere), and the startup is completed with the startup-notification
// message on the root window.
class ToolkitWindowActivation final : public WindowActivation {
public:
    bool needsToken() const override;
    void activate(QWindow& window, const std::string& token,
                  std::optional<std::uint32_t> userTime) override;
    bool isActive(const QWindow& window) const override;
    void completeStartup(const std::string& startupId) override;
};

} // namespace lumaret

#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace lumaret {

// Calls `then` once, on the main queue, after the X tray has drawn the tray
// icon for the first time, or after `patience` seconds where no drawing is
// seen (a tray that shows icons over the session bus draws none of ours).
// Nothing is called once the watch is gone. Main thread only.
class TrayPaintWatch final : public QObject {
public:
    static constexpr double patience = 0.5;
    // Qt's window for an icon in the X tray.
    static constexpr const char* trayIconWindowClass = "QSystemTrayIconSys";

    explicit TrayPaintWatch(std::function<void()> then,
                            const char* windowClass = trayIconWindowClass);
    ~TrayPaintWatch() override;

    TrayPaintWatch(const TrayPaintWatch&) = delete;
    TrayPaintWatch& operator=(const TrayPaintWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    std::function<void()> then_;
    const char* windowClass_;
    enum class State { waiting, fired, gone };
    // Shared with the queued calls, which look at it when they run.
    std::shared_ptr<State> state_ = std::make_shared<State>(State::waiting);
};

} // namespace lumaret

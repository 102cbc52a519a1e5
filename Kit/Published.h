#pragma once

// Observable values and change signals of the main thread. Every call here
// belongs to one thread (the main one): nothing is locked.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace lumaret {

// Keeps a subscription alive; destroying it (or calling cancel()) ends it.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~Subscription() { cancel(); }
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void cancel() {
        if (auto cancel = std::exchange(cancel_, {}))
            cancel();
    }
    bool isActive() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// A list of callbacks to call on an event. A subscription may outlive the
// signal: cancelling it then does nothing.
template <class... Args> class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Subscription subscribe(Callback callback) {
        const std::uint64_t id = state_->next++;
        state_->callbacks.emplace(id, std::move(callback));
        return Subscription([weak = std::weak_ptr<State>(state_), id] {
            if (auto state = weak.lock())
                state->callbacks.erase(id);
        });
    }

    // Calls the callbacks in subscription order. A callback may subscribe or cancel
    // during the call: a callback cancelled meanwhile is not called, one added is
    // called from the next send on.
    void send(Args... args) const {
        const auto state = state_;
        const auto callbacks = state->callbacks;
        for (const auto& [id, callback] : callbacks) {
            if (state->callbacks.contains(id))
                callback(args...);
        }
    }

    std::size_t subscriberCount() const { return state_->callbacks.size(); }

private:
    struct State {
        std::map<std::uint64_t, Callback> callbacks;
        std::uint64_t next = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A value whose every assignment is announced to its subscribers.
template <class T> class Published {
public:
    Published() = default;
    explicit Published(T value) : value_(std::move(value)) {}

    const T& value() const { return value_; }
    void set(T value) {
        value_ = std::move(value);
        changed_.send(value_);
    }
    Subscription subscribe(std::function<void(const T&)> callback) {
        return changed_.subscribe(std::move(callback));
    }

private:
    T value_{};
    Signal<const T&> changed_;
};

} // namespace lumaret

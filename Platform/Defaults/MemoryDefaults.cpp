/*
 * Keeps the defaults in two maps behind one mutex. set and remove count every attempt in writes_,
 * including attempts that setFailWrites makes fail. keepAside copies a value into a second map
 * that set and remove never touch.
 */
#include "Platform/Defaults/MemoryDefaults.h"

namespace lumaret {

std::optional<DefaultsValue> MemoryDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

bool MemoryDefaults::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    // Counted before the failure check, so a refused write still shows up in writeCount.
    ++writes_;
    if (failWrites_)
        return false;
    values_.insert_or_assign(key, std::move(value));
    return true;
}

bool MemoryDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    ++writes_;
    if (failWrites_)
        return false;
    // Erasing an absent key still counts as a successful write.
    values_.erase(key);
    return true;
}

bool MemoryDefaults::keepAside(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (failWrites_)
        return false;
    // An absent key keeps nothing but still returns true.
    if (const auto found = values_.find(key); found != values_.end())
        keptAside_.insert_or_assign(key, found->second);
    return true;
}

std::optional<DefaultsValue> MemoryDefaults::keptAside(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = keptAside_.find(key);
    if (found == keptAside_.end())
        return std::nullopt;
    return found->second;
}

int MemoryDefaults::writeCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void MemoryDefaults::setFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

} // namespace lumaret

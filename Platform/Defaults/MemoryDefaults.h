#pragma once

#include "Platform/Defaults/UserDefaults.h"

#include <map>
#include <mutex>

namespace lumaret {

// Test double: values in memory; counts writes so tests can see that nothing
// was written.
class MemoryDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> object(const std::string& key) const override;
    bool set(const std::string& key, DefaultsValue value) override;
    bool remove(const std::string& key) override;
    // Keeps a copy that keptAside() returns; not counted as a write.
    bool keepAside(const std::string& key) override;

    int writeCount() const;
    // When set, every write fails (and changes nothing).
    void setFailWrites(bool fail);
    // The copy kept of `key`'s value, if one was kept.
    std::optional<DefaultsValue> keptAside(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
    std::map<std::string, DefaultsValue> keptAside_;
    int writes_ = 0;
    bool failWrites_ = false;
};

} // namespace lumaret

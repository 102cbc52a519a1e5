#pragma once

#include "Kit/Coding/JsonCoding.h"

#include <optional>

namespace lumaret {

// A value that may have failed to decode. Reading one never fails, so one bad
// element of a list or map costs only itself.
template <class T> struct Lossy {
    std::optional<T> value;

    static Lossy decode(const Json& json) { return Lossy{decodeJson<T>(json)}; }
};

} // namespace lumaret

#pragma once

#include <cerrno>
#include <string_view>

namespace lumaret {

// How far the process is from making its virtual keyboard: /dev/uinput can be
// written, there is no such node (the uinput module is not loaded, or the
// kernel has none), or the node is there but not open to this user (the rule
// that grants it is missing).
enum class UinputAccess { writable, missing, notWritable };

constexpr std::string_view toString(UinputAccess access) {
    switch (access) {
    case UinputAccess::writable:
        return "writable";
    case UinputAccess::missing:
        return "missing";
    case UinputAccess::notWritable:
        return "notWritable";
    }
    return {};
}

// What a failed open of the node says: no node or no driver behind it is a
// missing module; anything else is a refusal.
constexpr UinputAccess uinputAccessAfter(int openErrno) {
    return openErrno == ENOENT || openErrno == ENXIO || openErrno == ENODEV
               ? UinputAccess::missing
               : UinputAccess::notWritable;
}

} // namespace lumaret

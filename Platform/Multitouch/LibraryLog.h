#pragma once

#include "Platform/Multitouch/Multitouch.h"

#include <string>

namespace lumaret::multitouch {

// The library's own messages go to the function the host installed (the Kit
// sends them to its log), else to standard error.
void setLogFunction(MTLogFunction function);
void logInfo(const std::string& message);
void logError(const std::string& message);

} // namespace lumaret::multitouch

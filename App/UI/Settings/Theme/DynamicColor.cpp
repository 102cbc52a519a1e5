/*
 * Resolves this colour in the appearance that AppearanceSource::now() reports at the call.
 */
#include "App/UI/Settings/Theme/DynamicColor.h"

#include "Platform/Appearance/AppearanceSource.h"

namespace lumaret {

ColorValue DynamicColor::resolve() const {
    return resolve(AppearanceSource::now());
}

} // namespace lumaret

#pragma once

#include "Platform/Desktop/AppIcon.h"

#include <QIcon>
#include <QImage>

#include <cstddef>

namespace lumaret {

// An application's icon as pixels: a name is looked up in the icon theme, an
// absolute path is read as an image file. A path's file is someone else's:
// only a regular file of at most `largestFile` bytes is read, so a FIFO or a
// device put there can neither hold the interface up nor fill its memory.
// Where nothing is found the generic application icon of the theme stands
// in, else a drawn one, so an item never shows an empty space. Main thread only.
struct AppIconImage {
    AppIconImage() = delete;

    static constexpr std::size_t largestFile = 4 * 1024 * 1024;

    static QIcon icon(const AppIcon& icon);
    // The image file at `path`; null when it is not a small regular image file.
    static QIcon fromFile(const QString& path);
    // The image that fromFile() shows; safe off the main thread.
    static QImage image(const QString& path);
    // Never null.
    static QIcon generic();
};

} // namespace lumaret

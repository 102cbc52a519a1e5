#include "App/UI/Settings/Theme/SharedPalette.h"

#include <QList>

namespace lumaret {

const QPalette& SharedPalette::of(const QPalette& palette) {
    // Most recent first; the cache of a main-thread drawing helper.
    static QList<QPalette> palettes;
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        if (palettes[i] == palette) {
            if (i != 0)
                palettes.move(i, 0);
            return palettes.front();
        }
    }
    palettes.prepend(palette);
    if (palettes.size() > kept)
        palettes.removeLast();
    return palettes.front();
}

} // namespace lumaret

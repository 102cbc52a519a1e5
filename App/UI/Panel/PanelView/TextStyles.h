#pragma once

#include <QFont>

namespace lumaret {

// The pixel sizes of the text styles the panel and its windows use.
struct TextStyles {
    TextStyles() = delete;

    static constexpr int body = 13;
    static constexpr int callout = 12;
    static constexpr int subheadline = 11;
    static constexpr int title2 = 17;

    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) {
        QFont f;
        f.setPixelSize(pixelSize);
        f.setWeight(weight);
        return f;
    }
};

} // namespace lumaret

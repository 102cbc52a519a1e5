#pragma once

#include <QProxyStyle>

namespace lumaret {

// The look of an action menu's items: a check mark in a column of its own
// before the item's image. Some styles (Fusion among them) draw a checked item
// that has an image as a sunken image and no check mark, which would hide
// which action is current.
class ActionMenuStyle final : public QProxyStyle {
public:
    static constexpr int checkColumn = 18;

    // One for every action menu, made on first use.
    static ActionMenuStyle* shared();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    ActionMenuStyle() = default;
};

} // namespace lumaret

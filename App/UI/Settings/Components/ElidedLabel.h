#pragma once

#include "App/UI/Settings/Theme/Modifiers.h"

#include <QLabel>

namespace lumaret {

// One line of text in a pixel-sized font and a panel ink, cut with an
// ellipsis when it does not fit. Assistive technology reads the whole text.
// The ink is resolved for the current appearance each time it paints.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setPixelSize(int pixelSize);
    void setInk(PanelInk ink);
    PanelInk ink() const { return ink_; }

    // The text as drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelInk ink_ = panelInk(PanelInk::Level::primary);
};

} // namespace lumaret

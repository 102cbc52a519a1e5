#pragma once

#include "App/UI/Panel/PanelPage.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace lumaret {

class ElidedLabel;
class PanelNav;

// The round Back button of a sub-page header: a chevron over a filled
// circle, which is also the only part that takes clicks. Ctrl+[ presses it.
class BackButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 24;
    static constexpr int chevronPixelSize = 12;

    explicit BackButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

// The frame of every sub-page: a header 46 px tall with the Back button and
// the page's title, 12 px above the page's own content. On panel glass the
// header sits 11 px in on a capsule island of its own; in the flat look it
// has no background. Main thread only.
class SubPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 46;
    static constexpr int spacing = 12;
    static constexpr int headerSpacing = 8;
    static constexpr int glassHeaderInset = 11;
    static constexpr double headerRadius = 23;
    static constexpr int titlePixelSize = 13;

    // The frame takes ownership of `content` (may be null).
    SubPage(PanelNav& nav, PanelPage page, QWidget* content, QWidget* parent = nullptr);

    PanelPage page() const { return page_; }
    QWidget* content() const { return content_; }
    QWidget* header() const { return header_; }
    BackButton* backButton() const { return back_; }
    ElidedLabel* titleLabel() const { return title_; }

protected:
    bool event(QEvent* event) override;

private:
    void applyLook();

    PanelNav& nav_;
    PanelPage page_;
    QWidget* header_ = nullptr;
    BackButton* back_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QPointer<QWidget> content_;
};

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Components/RowSeparator.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/FadeAnimation.h"
#include "App/UI/Settings/Theme/ScopedFade.h"
#include "Platform/Appearance/Appearance.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace lumaret {

class ElidedLabel;

// One row of a settings list: an optional 24 x 16 glyph, the title with an
// optional detail under it, and a control at the trailing end, in a row of a
// fixed height with a hairline at its foot. Behind it a linked fill and a
// hover fill fade in and out; the page that owns the row says whether it is
// linked or hovered (it tracks the pointer over the row's whole rectangle).
// The row reads the appearance, reduce motion and its window's activation
// itself. Main thread only.
class SettingRow final : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString title;
        double height = 44;
        bool linked = false;
        bool hovered = false;
        int detailLines = 1;
        double separatorInset = 12;
        bool showSeparator = true;
        std::optional<double> textWidth;
        // The titles of the rows whose controls line up with this one's: a
        // control that gives way to its title gives way to the widest of
        // them, so that each of those rows starts its control at one x.
        QStringList columnTitles;
    };

    static constexpr double spacing = 8;
    static constexpr double sideInset = 12;
    static constexpr QSizeF glyphSize{24, 16};
    static constexpr double titleHeight = 16;
    static constexpr double detailGap = 2;
    static constexpr double detailLineHeight = 14;
    static constexpr double fillInset = 4;
    static constexpr double fillRadius = 8;
    static constexpr double fillSeconds = 0.2;

    // Where the parts of a row go, from its size and parts.
    struct Layout {
        std::optional<QRectF> glyph;
        QRectF title;
        std::optional<QRectF> detail;
        std::optional<QRectF> trailing;
        QRectF fill;

        // A control that may shrink (`trailingShrinksTo`, its least width)
        // gives up width until the title's own width (`titleWidth`) fits.
        static Layout compute(const QSizeF& size, bool hasGlyph, bool hasDetail, int detailLines,
                              std::optional<double> textWidth, std::optional<QSizeF> trailingSize,
                              double titleWidth = 0,
                              std::optional<double> trailingShrinksTo = std::nullopt);
    };

    // The targets of the two fills behind the row.
    struct Fills {
        double linked = 0; // opacity of the linked fill
        double hover = 0;  // opacity of the hover fill
        double active = 1; // 1: the linked colour of an active window, 0: of an inactive one

        static Fills target(bool linked, bool hovered, bool windowActive);
        // The linked colour at a mix between the inactive (0) and active (1) one.
        static ColorValue linkedColor(double active, const Appearance& appearance);
        static FadeAnimation animation(bool reduceMotion) {
            return FadeAnimation::padCurve(fillSeconds, reduceMotion);
        }
        bool operator==(const Fills&) const = default;
    };

    // `leading`, `detail` and `trailing` may be null (no glyph, no detail, no
    // control); the row takes ownership of those given.
    explicit SettingRow(const Fields& fields, QWidget* leading = nullptr, QWidget* detail = nullptr,
                        QWidget* trailing = nullptr, QWidget* parent = nullptr);
    ~SettingRow() override;

    const Fields& fields() const { return fields_; }
    void setTitle(const QString& title);
    void setLinked(bool linked);
    void setHovered(bool hovered);
    void setShowSeparator(bool show);
    void setSeparatorInset(double inset);

    QWidget* leading() const { return leading_; }
    QWidget* detail() const { return detail_; }
    QWidget* trailing() const { return trailing_; }
    ElidedLabel* titleLabel() const { return title_; }

    // The fills as shown now (they move while a fade runs).
    Fills shownFills() const;
    Layout currentLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeChildren();
    void updateFills();
    bool windowActive() const;

    Fields fields_;
    QPointer<QWidget> glyphSlot_;
    QPointer<QWidget> leading_;
    QPointer<QWidget> detail_;
    QPointer<QWidget> trailing_;
    ElidedLabel* title_ = nullptr;
    ScopedFade linkedFade_;
    ScopedFade hoverFade_;
    ScopedFade activeFade_;
};

} // namespace lumaret

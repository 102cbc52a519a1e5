#pragma once

#include "Platform/Appearance/Appearance.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace lumaret {

// A row of segments of which one is chosen, as a segmented control draws
// it: the chosen segment filled with the accent and lettered in white, the
// others on the control face in the primary ink, so the choice reads at a
// glance in both appearances. Each segment is a checkable button of its own;
// the picker is one Tab stop, the chosen segment (the first while none is),
// and the arrows move the choice itself, each press a click of the next
// segment. The picker draws every segment and the focus ring of the focused
// one in the margin around them. Main thread only.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    // Room around the segments for the focus ring and the gap inside it.
    static constexpr double ringMargin = 3;
    static constexpr double radius = 6;

    // What one segment looks like.
    struct Look {
        QColor fill;
        QColor text;
    };
    static Look look(bool chosen, bool pressed, const Appearance& appearance);

    // Segments titled `titles`, together `size` (without the ring's margin).
    SegmentedPicker(const std::vector<QString>& titles, QSize size, QWidget* parent = nullptr);

    QAbstractButton* segment(std::size_t index) const { return segments_.at(index); }
    // The segment `index`'s rectangle in the picker.
    QRectF segmentRect(std::size_t index) const;

    // The segment that takes the keys now: the chosen one, else the first.
    QAbstractButton* tabStop() const;
    // Clicks the segment `step` places from the chosen one, when there is one.
    void moveChoice(int step);
    // A segment was chosen: it becomes the Tab stop, and takes the focus
    // from the segment that had it.
    void chosen(QAbstractButton* segment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
};

} // namespace lumaret

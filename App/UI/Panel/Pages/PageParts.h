#pragma once

#include "App/UI/Settings/Theme/DynamicColor.h"
#include "App/UI/Settings/Components/PanelIsland.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <string>

namespace lumaret {

// A symbol drawn by the application's painter table in a fixed frame, in a
// colour resolved when it paints. Decoration: hidden from accessibility.
class SymbolImage final : public QWidget {
    Q_OBJECT
public:
    SymbolImage(std::string name, QSizeF frame, double pixelSize, DynamicColor color,
                QWidget* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    void setColor(DynamicColor color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    QSizeF frame_;
    double pixelSize_;
    DynamicColor color_;
};

// A box that draws a panel island behind its content, looked up from the
// panel environment each time it paints.
class IslandBox final : public QWidget {
    Q_OBJECT
public:
    explicit IslandBox(PanelIsland island, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelIsland island_;
};

// Calls `hover` with true when the pointer enters `widget` and false when it
// leaves. The filter lives as long as the widget.
void watchHover(QWidget* widget, std::function<void(bool)> hover);

// A timer that runs `tick` every two seconds for as long as `owner` lives.
void startTrustPoll(QWidget* owner, std::function<void()> tick);

} // namespace lumaret

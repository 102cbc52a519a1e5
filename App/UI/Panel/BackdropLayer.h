#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumaret {

// One named layer of the soft blur's backdrop tree: what it shows, whether it
// is hidden, its tint, and a few numeric values under key paths ("scale",
// "filters.gaussianBlur.inputRadius", ...). A key path the layer does not have
// is never created by setting it, as a private layer that lacks it would
// ignore it too.
class BackdropLayer {
public:
    explicit BackdropLayer(QString name = {}) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    bool hidden = false;
    std::optional<QColor> backgroundColor;
    // Whether the layer takes a "scale" at all.
    bool respondsToSetScale = false;
    // What the layer shows, at its own resolution; null for nothing.
    QImage contents;

    // Adds a key path with its value.
    void define(const QString& keyPath, double value) { values_[keyPath] = value; }
    // Sets an existing key path; false, and nothing changed, when there is none.
    bool setValue(const QString& keyPath, double value);
    std::optional<double> value(const QString& keyPath) const;

    BackdropLayer& addSublayer(std::unique_ptr<BackdropLayer> layer);
    const std::vector<std::unique_ptr<BackdropLayer>>& sublayers() const { return sublayers_; }

    // This layer, then every sublayer recursively, parents before children.
    void visit(const std::function<void(BackdropLayer&)>& visitor);
    // The first layer of that name in visiting order, or null.
    BackdropLayer* find(const QString& name);

private:
    QString name_;
    std::map<QString, double> values_;
    std::vector<std::unique_ptr<BackdropLayer>> sublayers_;
};

} // namespace lumaret

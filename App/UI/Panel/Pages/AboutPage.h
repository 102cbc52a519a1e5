#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QAbstractButton;

namespace lumaret {

class ElidedLabel;
class WrappedText;

// The application's icon art, name, tagline, version and build, a link to
// the notices of the libraries it uses when that file is installed (and,
// once pressed, where that file is), and the rights line. It changes nothing. Main thread only.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);
    // With the notices file at `noticesPath` (none: no link).
    explicit AboutPage(const std::optional<std::string>& noticesPath, QWidget* parent = nullptr);

    ElidedLabel* versionLine() const { return version_; }
    // Null when the notices file is not installed.
    QAbstractButton* noticesLink() const { return notices_; }
    // Null when the build gives no rights line.
    ElidedLabel* rightsLine() const { return rights_; }

    // Where the notices file is, shown once the link was pressed.
    WrappedText* noticesWhere() const { return noticesWhere_; }

    // Opens a file in the desktop's application for it, true when something
    // took it; the desktop's opener unless replaced (tests).
    static void setOpener(std::function<bool(const QString&)> opener);

private:
    ElidedLabel* version_ = nullptr;
    QAbstractButton* notices_ = nullptr;
    WrappedText* noticesWhere_ = nullptr;
    ElidedLabel* rights_ = nullptr;
};

} // namespace lumaret

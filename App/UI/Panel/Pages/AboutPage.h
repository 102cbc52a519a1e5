#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace lumaret {

class ElidedLabel;

// The application's icon art, name, tagline, version and build, a link to
// the notices of the libraries it uses when that file is installed, and the
// rights line. It changes nothing. Main thread only.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent = nullptr);

    ElidedLabel* versionLine() const { return version_; }
    // Null when the notices file is not installed.
    QAbstractButton* noticesLink() const { return notices_; }
    // Null when the build gives no rights line.
    ElidedLabel* rightsLine() const { return rights_; }

    // Opens a file in the desktop's application for it; the desktop's opener
    // unless replaced (tests).
    static void setOpener(std::function<void(const QString&)> opener);

private:
    ElidedLabel* version_ = nullptr;
    QAbstractButton* notices_ = nullptr;
    ElidedLabel* rights_ = nullptr;
};

} // namespace lumaret

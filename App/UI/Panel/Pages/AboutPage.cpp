/*
 * Builds the about page as one island of centred lines, pushed to the top by a stretch. The
 * notices link exists only when a path is given. Pressing it tries the opener, either the
 * replacement set through setOpener or the desktop's, then reveals a line saying where the file
 * is. The opener lives in a function-local static shared by every page.
 */
#include "App/UI/Panel/Pages/AboutPage.h"

#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/LinkButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// Empty until setOpener; while empty, the desktop's opener is used.
std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> open;
    return open;
}

// A centred, elided line in the given size and ink.
ElidedLabel* line(const QString& text, int pixelSize, PanelInk::Level ink) {
    auto* label = new ElidedLabel(text);
    label->setFont(TextStyles::font(pixelSize));
    label->setInk(panelInk(ink));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

void AboutPage::setOpener(std::function<bool(const QString&)> open) {
    opener() = std::move(open);
}

AboutPage::AboutPage(QWidget* parent) : AboutPage(AboutInfo::noticesPath(), parent) {}

AboutPage::AboutPage(const std::optional<std::string>& noticesPath, QWidget* parent)
    : QWidget(parent) {
    auto* island = new IslandBox(panelIsland(24, true));
    auto* layout = new QVBoxLayout(island);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);

    auto* icon = new AppIconArt(72);
    AccessibilityHidden::install(icon);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto* name = line(QStringLiteral("Lumaret"), TextStyles::title2, PanelInk::Level::primary);
    // Replaces the font line() set, to give the name medium weight.
    name->setFont(TextStyles::font(TextStyles::title2, QFont::Medium));
    layout->addWidget(name);
    layout->addSpacing(4);
    auto* tagline =
        new WrappedText(QStringLiteral("The edges of your touchpad, as controls."),
                        TextStyles::font(TextStyles::body), panelInk(PanelInk::Level::secondary));
    layout->addWidget(tagline, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    version_ = line(QStringLiteral("Version ") + QString::fromStdString(AboutInfo::version()),
                    TextStyles::subheadline, PanelInk::Level::secondary);
    layout->addWidget(version_);

    // Without a path, the link, its note and their spacing are all left out, and notices_ and
    // noticesWhere_ stay null.
    if (const auto& path = noticesPath) {
        layout->addSpacing(20);
        notices_ = new LinkButton(QStringLiteral("Third-party notices"));
        notices_->setFont(TextStyles::font(TextStyles::subheadline - 1));
        const QString file = QString::fromStdString(*path);
        layout->addWidget(notices_, 0, Qt::AlignHCenter);
        // Where the file is, once pressed: nothing may have opened it.
        noticesWhere_ = new WrappedText({}, TextStyles::font(TextStyles::subheadline - 1),
                                        panelInk(PanelInk::Level::secondary));
        // Hidden until the first press.
        noticesWhere_->hide();
        auto* where = new QHBoxLayout;
        where->setContentsMargins(16, 4, 16, 0);
        where->addWidget(noticesWhere_);
        layout->addLayout(where);
        // The path is captured by value, so the slot does not depend on noticesPath after
        // construction.
        connect(notices_, &QAbstractButton::clicked, this, [this, file] {
            // The replacement opener, when set, replaces the desktop's opener entirely.
            const bool opened =
                opener() ? opener()(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
            // The desktop's opener says yes even where nothing takes the file.
            noticesWhere_->setText(
                opened ? QStringLiteral("If nothing opened, the notices are at ") + file
                       : QStringLiteral("Nothing could open the notices. They are at ") + file);
            // Shown on the first press and left showing; later presses only rewrite its text.
            noticesWhere_->show();
        });
    }
    // With no rights line from the build, rights_ stays null and no spacing is added.
    if (const auto rights = AboutInfo::rights()) {
        layout->addSpacing(4);
        rights_ = line(QString::fromStdString(*rights), TextStyles::subheadline - 1,
                       PanelInk::Level::secondary);
        layout->addWidget(rights_);
    }

    // The stretch under the island keeps it at the top when the page is taller.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(island);
    outer->addStretch(1);
}

} // namespace lumaret

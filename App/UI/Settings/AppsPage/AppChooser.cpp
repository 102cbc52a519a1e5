/*
 * Shows a dialog with a filter field above an icon list. Every edit of the filter reruns shown()
 * over the full application list and refills the list. The list's row numbers then index shown_,
 * which lets chosen() map the current row back to a desktop file path. The Add button is enabled
 * when a row is current, and activating an item accepts the dialog. matchRank() and beside() are
 * static helpers for the ranking and for placing the dialog next to the panel.
 */
#include "App/UI/Settings/AppsPage/AppChooser.h"

#include "App/UI/Settings/AppsPage/AppIconImage.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumaret {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

AppChooser::AppChooser(std::vector<DesktopEntries::Installed> applications, QWidget* parent)
    : QDialog(parent), applications_(std::move(applications)) {
    setWindowTitle(QStringLiteral("Add App"));
    resize(width, height);
    auto* layout = new QVBoxLayout(this);
    filter_ = new QLineEdit;
    filter_->setPlaceholderText(QStringLiteral("Filter"));
    filter_->setAccessibleName(QStringLiteral("Filter"));
    filter_->setClearButtonEnabled(true);
    layout->addWidget(filter_);
    list_ = new QListWidget;
    list_->setAccessibleName(QStringLiteral("Apps"));
    list_->setIconSize(QSize(24, 24));
    list_->setUniformItemSizes(true);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Cancel);
    add_ = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    // Only a button inside the dialog can be its default: made default
    // earlier, the dialog would pick its first button, Cancel, at show.
    add_->setDefault(true);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(filter_, &QLineEdit::textChanged, this, &AppChooser::refill);
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { add_->setEnabled(row >= 0); });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    // The first fill, with an empty filter, lists every application ranked 0, sorted by name.
    refill();
}

std::vector<DesktopEntries::Installed>
AppChooser::shown(std::vector<DesktopEntries::Installed> applications, const QString& filter) {
    const QString wanted = filter.trimmed();
    struct Ranked {
        int rank;
        QString name;
        DesktopEntries::Installed app;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(applications.size());
    // Each kept application is moved out of the by-value argument, which is then cleared and
    // refilled in ranked order.
    for (auto& app : applications) {
        QString name = qs(app.entry.name);
        const std::optional<int> rank = matchRank(name, wanted);
        if (rank)
            ranked.push_back({*rank, std::move(name), std::move(app)});
    }
    // Ties within a rank are sorted by name, ignoring case; the stable sort keeps equal names in
    // their input order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    applications.clear();
    for (auto& entry : ranked)
        applications.push_back(std::move(entry.app));
    return applications;
}

std::optional<int> AppChooser::matchRank(const QString& name, const QString& wanted) {
    if (wanted.isEmpty())
        return 0;
    if (name.compare(wanted, Qt::CaseInsensitive) == 0)
        return 0;
    if (name.startsWith(wanted, Qt::CaseInsensitive))
        return 1;
    // The search starts at index 1 because a match at 0 would already have counted as a prefix
    // above.
    int at = name.indexOf(wanted, 1, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // Example: "code" in "Xcode Code" first matches at 1 after the letter X, then at 6 after a
    // space, so it ranks 2.
    for (; at > 0; at = name.indexOf(wanted, at + 1, Qt::CaseInsensitive)) {
        if (!name.at(at - 1).isLetterOrNumber())
            return 2;
    }
    return 3;
}

QRect AppChooser::beside(const QRect& panel, const QRect& screen, const QSize& size) {
    int x = panel.left() - gap - size.width();
    if (x < screen.left())
        x = panel.right() + 1 + gap;
    // The max() keeps the upper bound from falling below the screen's left edge, so a chooser
    // wider than the screen is pinned to the left.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(panel.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

std::optional<std::string> AppChooser::chosen() const {
    const int row = list_->currentRow();
    // The row is checked against shown_, so no row, or a list out of step with shown_, gives no
    // choice.
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return std::nullopt;
    return shown_[static_cast<std::size_t>(row)].path;
}

void AppChooser::refill() {
    shown_ = shown(applications_, filter_->text());
    list_->clear();
    for (const auto& app : shown_)
        list_->addItem(
            new QListWidgetItem(AppIconImage::icon({app.entry.icon}), qs(app.entry.name)));
    if (!shown_.empty())
        list_->setCurrentRow(0);
    add_->setEnabled(!shown_.empty());
}

} // namespace lumaret

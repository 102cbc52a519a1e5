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
    refill();
}

std::vector<DesktopEntries::Installed>
AppChooser::shown(std::vector<DesktopEntries::Installed> applications, const QString& filter) {
    const QString wanted = filter.trimmed();
    std::erase_if(applications, [&wanted](const DesktopEntries::Installed& app) {
        return !wanted.isEmpty() && !qs(app.entry.name).contains(wanted, Qt::CaseInsensitive);
    });
    std::stable_sort(applications.begin(), applications.end(),
                     [](const DesktopEntries::Installed& a, const DesktopEntries::Installed& b) {
                         return qs(a.entry.name).compare(qs(b.entry.name), Qt::CaseInsensitive) < 0;
                     });
    return applications;
}

QRect AppChooser::beside(const QRect& panel, const QRect& screen, const QSize& size) {
    int x = panel.left() - gap - size.width();
    if (x < screen.left())
        x = panel.right() + 1 + gap;
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int y = std::clamp(panel.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

std::optional<std::string> AppChooser::chosen() const {
    const int row = list_->currentRow();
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

/*
 * Builds a widget that is never shown, whose actions are two menus. The application menu runs the
 * given settings function or quits. Each Edit action calls the same-named no-argument slot on
 * whichever widget has the focus when it fires, found through Qt's meta-object. The Edit actions'
 * enabled states are recomputed on every focus change.
 */
#include "App/UI/Panel/MainMenu.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <utility>
#include <vector>

namespace lumaret {

namespace {

// Looks up the name with "()" added, e.g. "copy" as "copy()", so only no-argument methods known to
// the meta-object count; a null widget has none.
bool responds(QWidget* widget, const char* slot) {
    if (widget == nullptr)
        return false;
    const QByteArray signature = QByteArray(slot) + "()";
    return widget->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

} // namespace

std::unique_ptr<QWidget> MainMenu::make(std::function<void()> settings) {
    // A plain holder: a menu bar would load the style's icons for nothing.
    auto bar = std::make_unique<QWidget>();
    // Each menu is a child of the holder and is destroyed with it.
    const auto addMenu = [&bar](const QString& title) {
        auto* menu = new QMenu(title, bar.get());
        bar->addAction(menu->menuAction());
        return menu;
    };

    // The application menu has an empty title.
    QMenu* app = addMenu(QString());
    QAction* settingsItem = app->addAction(QStringLiteral("Settings…"));
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The holder is the context, so the connection ends with it; an empty settings function makes
    // the item do nothing.
    QObject::connect(settingsItem, &QAction::triggered, bar.get(),
                     [settings = std::move(settings)] {
                         if (settings)
                             settings();
                     });
    app->addSeparator();
    QAction* quit = app->addAction(QStringLiteral("Quit Lumaret"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, bar.get(), [] { QCoreApplication::quit(); });

    QMenu* edit = addMenu(QStringLiteral("Edit"));
    // A null slot marks a separator; titles is read at the same index, so both vectors must keep
    // the same length and order.
    const std::vector<std::pair<const char*, QKeySequence>> commands{
        {"undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {nullptr, {}},
        {"cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"selectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    const std::vector<QString> titles{
        QStringLiteral("Undo"),      QStringLiteral("Redo"), QString(),
        QStringLiteral("Cut"),       QStringLiteral("Copy"), QStringLiteral("Paste"),
        QStringLiteral("Select All")};
    std::vector<std::pair<QAction*, const char*>> editActions;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const char* slot = commands[i].first;
        if (slot == nullptr) {
            edit->addSeparator();
            continue;
        }
        QAction* action = edit->addAction(titles[i]);
        action->setShortcut(commands[i].second);
        // The focus is read when the command fires, not when the menu was built.
        QObject::connect(action, &QAction::triggered, bar.get(), [slot] {
            QWidget* focus = QApplication::focusWidget();
            if (responds(focus, slot))
                QMetaObject::invokeMethod(focus, slot);
        });
        editActions.emplace_back(action, slot);
    }
    // Disabled commands leave their keys to the widget that has the focus.
    const auto validate = [editActions] {
        QWidget* focus = QApplication::focusWidget();
        for (const auto& [action, slot] : editActions)
            action->setEnabled(responds(focus, slot));
    };
    // Run once now so the first states match the focus at build time.
    validate();
    // focusChanged exists only on QApplication; under a plain QCoreApplication the states stay as
    // first computed.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QObject::connect(application, &QApplication::focusChanged, bar.get(), validate);
    return bar;
}

} // namespace lumaret

#include "App/UI/Panel/MainMenu.h"

#include <QApplication>
#include <QKeySequence>

namespace lumaret {

std::unique_ptr<QMenuBar> MainMenu::make(std::function<void()> settings) {
    auto bar = std::make_unique<QMenuBar>();
    QMenu* app = bar->addMenu(QStringLiteral("Lumaret"));
    QAction* settingsItem = app->addAction(QStringLiteral("Settings…"));
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QObject::connect(settingsItem, &QAction::triggered, bar.get(),
                     [settings = std::move(settings)] {
                         if (settings)
                             settings();
                     });
    app->addSeparator();
    QAction* quit = app->addAction(QStringLiteral("Quit Lumaret"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, bar.get(), [] { QApplication::quit(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->addAction(QStringLiteral("Undo"))->setShortcut(QKeySequence::Undo);
    edit->addAction(QStringLiteral("Redo"))->setShortcut(QKeySequence::Redo);
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cut"))->setShortcut(QKeySequence::Cut);
    edit->addAction(QStringLiteral("Copy"))->setShortcut(QKeySequence::Copy);
    edit->addAction(QStringLiteral("Paste"))->setShortcut(QKeySequence::Paste);
    edit->addAction(QStringLiteral("Select All"))->setShortcut(QKeySequence::SelectAll);
    return bar;
}

} // namespace lumaret

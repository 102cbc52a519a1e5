#include "App/UI/OnboardingWindowController.h"

#include "App/Accessibility.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaret {

OnboardingWindowController::OnboardingWindowController(bool previewAsking)
    : previewAsking_(previewAsking) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Welcome to Lumaret"));
    window->setFixedSize(480, 420);
    auto* layout = new QVBoxLayout(window);
    auto* text = new QLabel(
        QStringLiteral("Lumaret presses keys for you: the volume, brightness and media keys. "
                       "To do that it needs permission to create a virtual keyboard."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* open = new QPushButton(QStringLiteral("How to Allow Access"));
    QObject::connect(open, &QPushButton::clicked, window, [] { Accessibility::openSettings(); });
    layout->addWidget(open);
    window_ = window;
}

OnboardingWindowController::~OnboardingWindowController() {
    delete window_.data();
}

void OnboardingWindowController::show() {
    ++shows_;
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace lumaret

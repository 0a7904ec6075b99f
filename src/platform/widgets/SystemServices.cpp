/*
 * Answers questions about keyboard, mouse and pointer, and performs desktop actions such as
 * beeping, opening addresses and quitting. The replaceable services look in one shared set of
 * overrides first and turn to Qt only when theirs is empty. The setters write to that same set, so
 * an override holds for the whole process until it is reset.
 */
#include "platform/widgets/SystemServices.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

struct Seams {
    std::function<void()> beep;
    std::optional<Qt::KeyboardModifiers> keyboard;
    std::optional<bool> mouseDown;
    std::optional<QPoint> pointer;
    std::function<void(const QString&)> showUrl;
    std::function<void()> quit;
};

Seams& seams() {
    static Seams s;
    return s;
}

Qt::KeyboardModifiers modifiersNow() {
    // The test is whether an override is present, not what it holds: Qt::NoModifier is a valid
    // override meaning no key is down, and only std::nullopt brings back the real keyboard.
    return seams().keyboard ? *seams().keyboard : QGuiApplication::queryKeyboardModifiers();
}

} // namespace

void Beep() {
    if (seams().beep)
        seams().beep();
    else
        QApplication::beep();
}

void setBeepHook(std::function<void()> hook) {
    seams().beep = std::move(hook);
}

bool ShiftKeyDown() {
    return modifiersNow().testFlag(Qt::ShiftModifier);
}

bool OptionKeyDown() {
    return modifiersNow().testFlag(Qt::AltModifier);
}

void setKeyboardStateForTesting(std::optional<Qt::KeyboardModifiers> modifiers) {
    seams().keyboard = modifiers;
}

bool MouseButtonDown() {
    return seams().mouseDown ? *seams().mouseDown : QGuiApplication::mouseButtons() != Qt::NoButton;
}

void setMouseButtonDownForTesting(std::optional<bool> down) {
    seams().mouseDown = down;
}

QPoint PointerPosition() {
    return seams().pointer ? *seams().pointer : QCursor::pos();
}

void setPointerPositionForTesting(std::optional<QPoint> position) {
    seams().pointer = position;
}

void ShowURL(const QString& url) {
    if (seams().showUrl) {
        seams().showUrl(url);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(url));
}

void setShowUrlHook(std::function<void(const QString&)> hook) {
    seams().showUrl = std::move(hook);
}

void DoEvents() {
    // AllEvents includes user input, so handlers can run inside this call and change state the
    // caller was using.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QuitApplication() {
    if (seams().quit) {
        seams().quit();
        return;
    }
    QApplication::closeAllWindows();
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Hidden windows do not block the quit, nor do tooltips and popups, which may still be
        // showing.
        if (w->isVisible() && type != Qt::ToolTip && type != Qt::Popup)
            return; // a window refused to close: the quit is cancelled
    }
    QCoreApplication::quit();
}

void setQuitHook(std::function<void()> hook) {
    seams().quit = std::move(hook);
}

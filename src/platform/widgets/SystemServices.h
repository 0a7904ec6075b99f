#pragma once
#include <QPoint>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>

// Desktop services the viewer asks for by name. Each has a test seam: a hook or an override
// replaces the real service until it is reset (empty function / std::nullopt).

void Beep(); // QApplication::beep()
void setBeepHook(std::function<void()> hook);

// The keyboard state right now (not as of the last event). Option is the Alt key.
bool ShiftKeyDown();
bool OptionKeyDown();
void setKeyboardStateForTesting(std::optional<Qt::KeyboardModifiers> modifiers);

// A mouse button is held, as far as the events delivered so far tell.
bool MouseButtonDown();
void setMouseButtonDownForTesting(std::optional<bool> down);

// The pointer in global screen coordinates (may be unknown on Wayland).
QPoint PointerPosition();
void setPointerPositionForTesting(std::optional<QPoint> position);

// Opens a web address or a file path in the desktop's default application.
void ShowURL(const QString& url);
void setShowUrlHook(std::function<void(const QString&)> hook);

// Handles all pending events, then returns.
void DoEvents();

// Asks every window to close (each may refuse, e.g. after a question); quits the event loop
// only when all visible windows did close.
void QuitApplication();
void setQuitHook(std::function<void()> hook);

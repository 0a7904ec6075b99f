#pragma once
#include <QPointer>

#include <functional>

class QObject;

// Owns one control's handler re-entry depth: a handler is raised at most once at a time, and a
// control's assignments made from inside its own handler raise nothing.
class HandlerGate {
public:
    // True while one of the owner's handlers is running (also inside nested event loops).
    bool busy() const { return depth_ > 0; }

    // Runs `handler` unless the owner is already inside a handler or nothing is set.
    // The handler is copied first, so it may replace itself or delete `owner` while it runs.
    bool raise(QObject* owner, std::function<void()> handler);
    // A user's action runs its handler even while an earlier one is still running (a long
    // search lets events in): that is how a second click on a busy button stops it.
    bool raiseForUser(QObject* owner, std::function<void()> handler);

private:
    int depth_ = 0;
};

#include "platform/widgets/HandlerGate.h"

#include <QObject>

bool HandlerGate::raise(QObject* owner, std::function<void()> handler) {
    if (depth_ > 0) return false;
    return raiseForUser(owner, std::move(handler));
}

bool HandlerGate::raiseForUser(QObject* owner, std::function<void()> handler) {
    if (!handler) return false;
    const QPointer<QObject> alive(owner);
    ++depth_;
    struct Leave {
        HandlerGate* gate;
        const QPointer<QObject>& alive;
        ~Leave() {
            // A handler that deleted its own control must not touch the freed gate.
            if (alive) --gate->depth_;
        }
    } leave{this, alive};
    handler();
    return true;
}

#pragma once

#include <QString>

#include <deque>
#include <functional>

// One thing the user asked for while the viewer was still busy with an earlier one.
struct QueuedInput {
    enum class Kind { Steps, Key, Command };
    Kind kind = Kind::Steps;
    int direction = 0;     // Steps: +1 forward, -1 backward
    int count = 0;         // Steps: how many
    bool byButton = false; // Steps: clicks on "<" or ">", not arrow keys
    QString key;           // Key: the character the commands are written for
    bool shift = false;
    std::function<void()> command; // Command: a menu command
};

// What the user asked for, in order. Plain steps in the same direction that follow each other
// are counted into one entry; any other key or command stands on its own, so steps are never
// counted across it.
class InputQueue {
public:
    void addStep(int direction, bool byButton = false);
    void addKey(const QString& key, bool shift);
    void addCommand(std::function<void()> command);

    bool empty() const { return m_items.empty(); }
    const QueuedInput& front() const { return m_items.front(); } // must not be empty
    QueuedInput take(); // the oldest entry; the queue must not be empty
    void clear() { m_items.clear(); }

private:
    std::deque<QueuedInput> m_items;
};

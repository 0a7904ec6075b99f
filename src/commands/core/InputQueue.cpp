/*
 * Keeps input in arrival order: the add functions append at the back and take() removes from the
 * front, while addStep() may instead raise the count of the last entry.
 */
#include "commands/core/InputQueue.h"

void InputQueue::addStep(int direction, bool byButton) {
    if (!m_items.empty()) {
        QueuedInput& last = m_items.back();
        // Two forward arrow steps, a key and another forward step give three entries, the steps
        // counting 2 and 1.
        if (last.kind == QueuedInput::Kind::Steps && last.direction == direction &&
            last.byButton == byButton) {
            ++last.count;
            return;
        }
    }
    QueuedInput item;
    item.direction = direction;
    item.count = 1;
    item.byButton = byButton;
    m_items.push_back(std::move(item));
}

void InputQueue::addKey(const QString& key, bool shift) {
    QueuedInput item;
    item.kind = QueuedInput::Kind::Key;
    item.key = key;
    item.shift = shift;
    m_items.push_back(std::move(item));
}

void InputQueue::addCommand(std::function<void()> command) {
    QueuedInput item;
    item.kind = QueuedInput::Kind::Command;
    item.command = std::move(command);
    m_items.push_back(std::move(item));
}

QueuedInput InputQueue::take() {
    QueuedInput item = std::move(m_items.front());
    m_items.pop_front();
    return item;
}

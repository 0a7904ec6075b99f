#pragma once
#include <QMenuBar>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;

// The application's one menu bar: the four menus with their items, found by item name and
// index, with the handlers the main window registers per name.
class MenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent = nullptr);

    QAction* item(const QString& name, int index = 0) const;
    int count(const QString& name) const;
    std::vector<QAction*> allItems() const { return m_items; }

    // One handler per item name; indexed items pass their index.
    void AddMenuHandler(const QString& name, std::function<bool(int)> handler);
    std::function<void()> EnableMenuItems; // runs each time a menu is about to show

    // Runs the command of an item as if it were chosen.
    bool choose(const QString& name, int index = 0);

private:
    QMenu* addMenuNamed(const QString& title);
    QAction* addItem(QMenu* menu, const QString& name, int index, const QString& text,
                     const QString& shortcut, bool autoEnable);
    std::map<QString, std::vector<QAction*>> m_byName;
    std::map<QString, std::function<bool(int)>> m_handlers;
    std::vector<QAction*> m_items;
};

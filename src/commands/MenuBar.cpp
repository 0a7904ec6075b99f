/*
 * Builds the whole menu tree once, in the constructor, and passes each item through addItem(),
 * which files its action under a name and an index. A chosen item goes to choose(), which looks up
 * the handler by name at that moment, so handlers can be registered or replaced after the bar is
 * built. item() and count() read the same name table.
 */
#include "commands/MenuBar.h"

#include <QMenu>
#include <QToolButton>

namespace {
QString u(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
    // Keeps the bar inside the window even on a platform that has a global menu bar.
    setNativeMenuBar(false);

    QMenu* file = addMenuNamed(u("ファイル"));
    addItem(file, "BaseChange", 0, u("基準フォルダ変更..."), "Ctrl+O", false);
    addItem(file, "UntitledMenu3", 0, "-", {}, false);
    addItem(file, "FileQuit", 0, u("終了"), "Ctrl+Q", true);

    QMenu* edit = addMenuNamed(u("編集"));
    addItem(edit, "EditUndo", 0, u("取り消し"), "Ctrl+Z", true);
    addItem(edit, "UntitledMenu1", 0, "-", {}, true);
    addItem(edit, "EditCut", 0, u("カット"), "Ctrl+X", true);
    addItem(edit, "EditCopy", 0, u("コピー"), "Ctrl+C", true);
    addItem(edit, "EditPaste", 0, u("ペースト"), "Ctrl+V", true);
    addItem(edit, "EditClear", 0, u("クリア"), {}, true);

    QMenu* manage = addMenuNamed(u("操作"));
    addItem(manage, "FileSolveAliases", 0, u("エイリアスの解決"), {}, false);
    addItem(manage, "FileAppSearch", 0, u("アプリケーション内部検索"), {}, true);
    addItem(manage, "SkipEraseBackMenu", 0, u("背景消去をスキップ"), {}, true);
    addItem(manage, "UntitledSeparator", 0, "-", {}, true);
    addItem(manage, "ManageScreen", 0, u("ウィンドウ表示"), {}, true);
    QMenu* speed = manage->addMenu(u("速度変更"));
    // A submenu's own action gets its name here and not through addItem(), so item() and
    // allItems() do not find it.
    speed->menuAction()->setObjectName("MangeSpeed");
    // Labels run from 1 to 10 but indexes from 0 to 9: choosing "3" passes 2 to the handler.
    for (int i = 0; i < 10; ++i)
        addItem(speed, "SpeedSubMenu", i, QString::number(i + 1), {}, true);
    addItem(manage, "ManageHide", 0, u("表示する"), {}, true);
    QMenu* fitting = manage->addMenu(u("サイズ調整"));
    fitting->menuAction()->setObjectName("ManageFitting");
    const char* fits[] = {"実サイズ", "大画像を画面サイズまで縮小", "画面サイズに合わせる"};
    for (int i = 0; i < 3; ++i)
        addItem(fitting, "FittingSubMenu", i, u(fits[i]), {}, true);
    QMenu* rotate = manage->addMenu(u("画像回転"));
    rotate->menuAction()->setObjectName("ManageRotate");
    const char* turns[] = {"上向き", "右向き", "下向き", "左向き", "自由回転"};
    for (int i = 0; i < 5; ++i)
        addItem(rotate, "RotateSubMenu", i, u(turns[i]), {}, true);

    QMenu* help = addMenuNamed(u("ヘルプ"));
    addItem(help, "AppleAboutSS", 0, u("Lumoraについて"), {}, true);
    addItem(help, "HelpManual", 0, u("操作説明"), {}, true);
    addItem(help, "UntitledSeparator0", 0, "-", {}, true);
    addItem(help, "HelpJumpWeb", 0, u("更新確認（制作元Websiteへ）"), {}, true);
    addItem(help, "UntitledSeparator1", 0, "-", {}, true);
    addItem(help, "AppPrefs", 0, u("環境設定..."), {}, true);

    // The button that shows the menus a narrow window has no room for.
    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(u("その他のメニュー"));

    // Submenus are connected too, so the hook runs again when one of them opens. It is tested at
    // that time because it is assigned only after construction, and calling an empty std::function
    // throws.
    for (QMenu* m : {file, edit, manage, speed, fitting, rotate, help})
        connect(m, &QMenu::aboutToShow, this, [this] {
            if (EnableMenuItems) EnableMenuItems();
        });
}

QMenu* MenuBar::addMenuNamed(const QString& title) {
    return addMenu(title);
}

QAction* MenuBar::addItem(QMenu* menu, const QString& name, int index, const QString& text,
                          const QString& shortcut, bool autoEnable) {
    QAction* action = text == QLatin1String("-") ? menu->addSeparator() : menu->addAction(text);
    action->setObjectName(name);
    action->setData(index);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    // Items the enabling hook turns on start enabled too, so their shortcuts work before a
    // menu has ever been opened.
    Q_UNUSED(autoEnable);
    action->setEnabled(true);
    // The toolkit turns a checkable item's mark over before its command runs; the commands
    // set the marks themselves, so the mark is put back first and changes only when they do.
    connect(action, &QAction::triggered, this, [this, action, name, index](bool checked) {
        if (action->isCheckable()) action->setChecked(!checked);
        choose(name, index);
    });
    // The list grows to reach the index, with nullptr in any gap: index 2 added first gives three
    // slots, two of them empty. Adding the same name and index again replaces the action found by
    // name, while m_items keeps both.
    auto& list = m_byName[name];
    if (static_cast<int>(list.size()) <= index) list.resize(index + 1, nullptr);
    list[index] = action;
    m_items.push_back(action);
    return action;
}

// Gives nullptr for an unknown name, a negative index or one past the end, so callers must check
// unless they know the item exists.
QAction* MenuBar::item(const QString& name, int index) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return nullptr;
    return it->second[index];
}

// One more than the highest index filed under the name, or 0 for an unknown name; RotateSubMenu
// gives 5.
int MenuBar::count(const QString& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? 0 : static_cast<int>(it->second.size());
}

void MenuBar::AddMenuHandler(const QString& name, std::function<bool(int)> handler) {
    m_handlers[name] = std::move(handler);
}

// False means that no usable handler is registered or that the handler itself returned false. The
// item's enabled state is not looked at, so a handler must check its own conditions.
bool MenuBar::choose(const QString& name, int index) {
    auto it = m_handlers.find(name);
    return it != m_handlers.end() && it->second && it->second(index);
}

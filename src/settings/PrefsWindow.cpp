/*
 * Builds the preferences dialog with fixed geometry and runs it modally. Each showing or
 * activation fills the controls from currentSettings, so they never hold settings of their own for
 * long. OK passes on the start mode at once and sets NeedSave, while the option boxes are left for
 * the caller to read after showModal() returns. Cancel, Escape and closing the window all end in
 * the same cancel path.
 */
#include "settings/PrefsWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The QPointer turns null if the window is deleted, and instance() then builds a new one instead
// of returning a dangling pointer.
QPointer<PrefsWindow>& theInstance() {
    static QPointer<PrefsWindow> window;
    return window;
}

std::function<void(PrefsWindow&)>& modalResponder() {
    static std::function<void(PrefsWindow&)> responder;
    return responder;
}

// Controls are laid out in window pixels; a control inside a group box is placed relative to
// the box, so the box must already have its geometry.
template <typename W> W* place(W* widget, const QString& name, const QRect& inWindow) {
    widget->setObjectName(name);
    const QWidget* parent = widget->parentWidget();
    // Direct children of the dialog keep their window coordinates. The first radio button, at (39,
    // 39) in a box at (20, 14), is placed at (19, 25) within the box.
    const QPoint origin = parent && parent->isWindow() ? QPoint() : parent->pos();
    widget->setGeometry(inWindow.translated(-origin));
    return widget;
}

// Only the top varies, so the boxes line up in one column; the help lines are joined into one
// multi-line tooltip. The group box must already be placed, as place() requires.
QCheckBox* optionBox(QGroupBox* box, const QString& name, int top, const QString& text,
                     const QStringList& help) {
    auto* check = place(new QCheckBox(text, box), name, QRect(39, top, 322, 20));
    check->setToolTip(help.join(QLatin1Char('\n')));
    return check;
}

} // namespace

PrefsWindow* PrefsWindow::instance() {
    QPointer<PrefsWindow>& window = theInstance();
    if (!window) window = new PrefsWindow;
    return window;
}

void PrefsWindow::setModalResponder(std::function<void(PrefsWindow&)> responder) {
    modalResponder() = std::move(responder);
}

PrefsWindow::PrefsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Qt leaves this dialog out when it decides whether the last window has closed, so hiding it
    // does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("環境設定"));
    setFixedSize(400, 409);
    setModal(true);

    GroupBox1 = place(new QGroupBox(QStringLiteral("起動方法"), this), QStringLiteral("GroupBox1"),
                      QRect(20, 14, 360, 81));
    customOpenRadio[0] = place(new QRadioButton(QStringLiteral("常にデフォルトで起動"), GroupBox1),
                               QStringLiteral("customOpenRadio0"), QRect(39, 39, 171, 20));
    customOpenRadio[0]->setToolTip(QStringLiteral("次回起動時、以下の全設定が無効となります"));
    customOpenRadio[1] = place(new QRadioButton(QStringLiteral("前回の状態で起動"), GroupBox1),
                               QStringLiteral("customOpenRadio1"), QRect(39, 63, 171, 20));
    customOpenRadio[1]->setToolTip(QStringLiteral("次回、以下の設定で起動します"));
    // Both radio buttons share GroupBox1 as parent, which makes them exclusive: checking one
    // unchecks the other. Event_Activate() relies on this and checks only the wanted one.
    customOpenRadio[1]->setChecked(true);

    GroupBox2 = place(new QGroupBox(QStringLiteral("操作設定"), this), QStringLiteral("GroupBox2"),
                      QRect(20, 107, 360, 101));
    AliasSolution = optionBox(
        GroupBox2, QStringLiteral("AliasSolution"), 131,
        QStringLiteral("エイリアスの解決　・・・　デフォルトは　OFF"),
        {QStringLiteral("【エイリアスの解決】"), QStringLiteral("　自動マウントに注意！！")});
    PkgSearch = optionBox(
        GroupBox2, QStringLiteral("PkgSearch"), 155,
        QStringLiteral("アプリケーション内部検索　　　　・・・　OFF"),
        {QStringLiteral("【Application内部検索】"), QStringLiteral("パッケージ内部を検索")});
    SkipEraseBackCheck = optionBox(GroupBox2, QStringLiteral("SkipEraseBackCheck"), 179,
                                   QStringLiteral("背景消去をスキップして高速化　　・・・　OFF"),
                                   {QStringLiteral("【背景消去をスキップ】"),
                                    QStringLiteral("これをONにすると高速化できますが、"),
                                    QStringLiteral("透明部分を含む画像がある場合は、"),
                                    QStringLiteral("透明部分が消去されないため画面が乱れます")});

    GroupBox3 = place(
        new QGroupBox(QStringLiteral("その他（以下は、主画面での設定の通りに保存されます）"), this),
        QStringLiteral("GroupBox3"), QRect(20, 220, 360, 131));
    const QStringList lines = {
        QStringLiteral("① 全画面表示　　　・・・　デフォルトは　全画面"),
        QStringLiteral("② 速度　　　　　　　　　　　　　・・・　　　5"),
        QStringLiteral("③ サイズ調整（Real/Fit/Expand）・・・ Expand"),
        QStringLiteral("④ 回転（Up/Right/Down/Left）  ・・・　　  Up"),
        QStringLiteral("（自由回転は上向きに戻ります）"),
    };
    Label1 = place(new QLabel(lines.join(QLatin1Char('\n')), GroupBox3), QStringLiteral("Label1"),
                   QRect(39, 249, 322, 95));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Changing a copy of the label's own palette replaces the text colour alone and keeps its
    // other colours.
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);

    CancelButton = place(new QPushButton(QStringLiteral("キャンセル"), this),
                         QStringLiteral("CancelButton"), QRect(188, 369, 90, 20));
    OkButton = place(new QPushButton(QStringLiteral("設定"), this), QStringLiteral("OkButton"),
                     QRect(290, 369, 90, 20));
    // Return must confirm whichever control has the focus, so no other button may become
    // the default by taking the focus.
    CancelButton->setAutoDefault(false);
    OkButton->setAutoDefault(false);
    OkButton->setDefault(true);

    connect(OkButton, &QPushButton::clicked, this, [this] { OkButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
}

bool PrefsWindow::showModal() {
    // A dialog that ends some other way must not report the previous confirmation.
    NeedSave = false;
    // No window is shown on this path, so no show or activation event fills the controls; that has
    // to happen before the responder changes them.
    if (const auto& responder = modalResponder()) {
        Event_Activate();
        responder(*this);
        return NeedSave;
    }
    // The result of exec() is not needed, since both the OK and the cancel path set NeedSave
    // before the loop ends.
    exec();
    return NeedSave;
}

void PrefsWindow::Event_Activate() {
    // Without a currentSettings callback the defaults of Current apply: previous state selected,
    // all three options off.
    const Current now = currentSettings ? currentSettings() : Current{};
    customOpenRadio[now.customOpen ? 1 : 0]->setChecked(true);
    AliasSolution->setChecked(now.resolveAliases);
    PkgSearch->setChecked(now.appPkgSearch);
    SkipEraseBackCheck->setChecked(now.skipErase);
}

void PrefsWindow::OkButton_Action() {
    // The start mode is stored before showModal() returns, so a caller that saves right afterwards
    // already sees the new choice.
    if (setCustomOpen) setCustomOpen(customOpenRadio[1]->isChecked());
    NeedSave = true;
    // done() hides the dialog, which also ends the modal loop of showModal().
    done(Accepted);
}

void PrefsWindow::CancelButton_Action() {
    NeedSave = false;
    done(Rejected);
}

// QDialog sends Escape and the closing of a visible window here. Going through
// CancelButton_Action() clears NeedSave; it ends with done(), which does not call reject() again.
void PrefsWindow::reject() {
    CancelButton_Action();
}

bool PrefsWindow::event(QEvent* e) {
    // Coming back from another application shows the settings as they are now; choices not
    // confirmed with OK are dropped.
    if (e->type() == QEvent::WindowActivate) Event_Activate();
    return QDialog::event(e);
}

void PrefsWindow::showEvent(QShowEvent* e) {
    // Filling here does not wait for the activation event, which can come after the window is
    // already visible.
    Event_Activate();
    QDialog::showEvent(e);
}

/*
 * Puts up a small window and turns a click on its button or an Esc press into one flag,
 * CancelSearching. showWaiting clears the flag and installs an application-wide event filter; both
 * ways of cancelling meet in WaitCancel_Action, whose hide() leads to hideEvent, which takes the
 * filter off again.
 */
#include "navigation/WaitWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

WaitWindow::WaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setFixedSize(100, 22);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xcc, 0xcc, 0xcc));
    setPalette(pal);

    WaitCancel = new QPushButton(QString::fromUtf8("中断"), this);
    WaitCancel->setGeometry(2, 1, 40, 20);
    WaitCancel->setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPixelSize(10);
    WaitCancel->setFont(small);
    connect(WaitCancel, &QPushButton::clicked, this, [this] { WaitCancel_Action(); });

    Label1 = new QLabel(QString::fromUtf8("Escキーでも\n中断できます"), this);
    Label1->setGeometry(45, 0, 55, 22);
    small.setPixelSize(9);
    Label1->setFont(small);
}

void WaitWindow::showWaiting(const QString& title) {
    setWindowTitle(title);
    CancelSearching = false;
    move(0, 20);
    show();
    // Esc cancels wherever the keyboard focus is while the window is up.
    qApp->installEventFilter(this);
}

void WaitWindow::WaitCancel_Action() {
    CancelSearching = true;
    hide();
}

bool WaitWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        WaitCancel_Action();
        // Swallows the key press, so the Esc that cancels does not also reach the focused widget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WaitWindow::hideEvent(QHideEvent* event) {
    // Runs however the window gets hidden, so Esc works normally elsewhere afterwards.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

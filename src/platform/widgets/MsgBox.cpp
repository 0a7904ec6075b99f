/*
 * Normalizes a message's line breaks, then hands it to the installed responder or shows it in a
 * modal box, whose clicked button becomes 1 or 2.
 */
#include "platform/widgets/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A function-local static is built on first use, so a responder can be set even during static
// initialization.
std::function<int(const MsgBoxRequest&)>& responder() {
    static std::function<int(const MsgBoxRequest&)> r;
    return r;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Caution:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    QString lines = text;
    // The pair goes first: replacing lone "\r" first would turn "a\r\nb" into "a\n\nb", a doubled
    // break.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (responder()) return responder()({lines, buttons, icon});

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setTextFormat(Qt::PlainText);
    box.setText(lines);
    box.setIcon(qtIcon(icon));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons == MsgButtons::OkCancel)
        cancel = box.addButton(QString::fromUtf8("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // With OK alone, Escape counts as OK and the result is 1.
    box.setEscapeButton(cancel ? cancel : ok);
    box.exec();
    return cancel && box.clickedButton() == cancel ? 2 : 1;
}

void setMsgBoxResponder(std::function<int(const MsgBoxRequest&)> r) {
    responder() = std::move(r);
}

#pragma once
#include <QString>

#include <functional>

enum class MsgIcon { None, Caution, Question };
enum class MsgButtons { Ok, OkCancel };

struct MsgBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// A modal message; returns 1 for OK, 2 for Cancel (also Escape or closing an OK/Cancel box).
// Buttons read "OK" and "キャンセル". Line breaks may be "\n", "\r\n" or "\r".
int MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Test seam: while set, the responder answers instead of a dialog (empty = real dialogs).
void setMsgBoxResponder(std::function<int(const MsgBoxRequest&)> responder);

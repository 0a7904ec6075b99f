/*
 * Paints a button from its own state and turns mouse input into handler calls by one of two
 * routes. Without menu rows, Qt follows the press and its clicked signal leads to userClicked.
 * With rows, a left press is taken before QAbstractButton sees it, and showMenu runs a popup whose
 * choice goes to chooseMenuRow. Both routes end in gate_, but a click runs Action even during an
 * earlier Action, while a menu choice does not.
 */
#include "platform/widgets/BevelButton.h"

#include "platform/widgets/ControlStyle.h"

#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kTriangleStrip = 8; // room kept at the right for the menu's arrowhead

// The captions were laid out for a narrower screen font: narrow the letters first, then make
// them smaller, before anything has to be cut off.
QFont fittingFont(const QFont& base, const QString& text, int width) {
    struct Step {
        int stretch;
        qreal scale;
    };
    // Ordered from least to most change: a 10-pixel base is tried at 10 pixels with 100, 87 and 75
    // percent letter width, then at 9, 8 and 7 pixels. If even the last is too wide, or width is
    // negative, the loop ends with that smallest font and paintEvent's clip cuts the rest.
    constexpr Step steps[] = {{100, 1.0}, {87, 1.0}, {75, 1.0}, {75, 0.9}, {75, 0.8}, {75, 0.7}};
    // QFontInfo gives the size in use, whereas QFont::pixelSize() is -1 for a font set in points.
    const int pixels = QFontInfo(base).pixelSize();
    QFont font = base;
    for (const Step& step : steps) {
        font = base;
        font.setStretch(step.stretch);
        font.setPixelSize(std::max(1, qRound(pixels * step.scale)));
        if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    }
    return font;
}

} // namespace

BevelButton::BevelButton(QWidget* parent) : QAbstractButton(parent) {
    ControlStyle::prepare(this);
    connect(this, &QAbstractButton::clicked, this, [this] { userClicked(); });
}

void BevelButton::setButtonType(ButtonType type) {
    type_ = type;
    update();
}

void BevelButton::setValue(bool pressed) {
    if (pressed == value_) return;
    value_ = pressed;
    update();
}

void BevelButton::setCaption(const QString& caption) {
    setText(caption);
    update();
}

void BevelButton::setIcon(PicturePtr picture) {
    icon_ = std::move(picture);
    update();
}

void BevelButton::AddMenuRow(const QString& text) {
    menu_.push_back({text, false});
    update();
}

// With no rows left isMenuButton turns false, so the next press acts as a plain click again.
void BevelButton::DeleteAllMenuRows() {
    menu_.clear();
    menuValue_ = -1;
    update();
}

void BevelButton::setMenuValue(int row) {
    menuValue_ = row;
}

// Needs no repaint, since the marks are read when showMenu builds the menu. A row out of range is
// ignored.
void BevelButton::setMenuRowChecked(int row, bool checked) {
    if (row >= 0 && row < MenuRowCount()) menu_[row].checked = checked;
}

bool BevelButton::isMenuRowChecked(int row) const {
    return row >= 0 && row < MenuRowCount() && menu_[row].checked;
}

void BevelButton::chooseMenuRow(int row) {
    if (row < 0 || row >= MenuRowCount() || menu_[row].text == QLatin1String("-")) return;
    menuValue_ = row;
    // If Action is already running, the row is stored but Action is not started again.
    gate_.raise(this, Action);
}

void BevelButton::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void BevelButton::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}

QSize BevelButton::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    int w = fm.horizontalAdvance(text()) + 12 + (isMenuButton() ? kTriangleStrip : 0);
    if (icon_) w += icon_->Width() + 4;
    return {w, std::max(20, fm.height() + 6)};
}

void BevelButton::userClicked() {
    // A Toggle flips first, so Action already reads the new Value.
    if (type_ == Toggle) {
        value_ = !value_;
        update();
    }
    gate_.raiseForUser(this, Action);
}

void BevelButton::mousePressEvent(QMouseEvent* event) {
    if (isMenuButton() && event->button() == Qt::LeftButton) {
        // With the base class bypassed, no clicked signal follows the release and isDown stays
        // false; menuShowing_ gives the sunken look instead.
        event->accept();
        showMenu();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void BevelButton::showMenu() {
    // The gate alone is not enough: Open and the menu's event loop run outside it, so menuShowing_
    // stops a second menu.
    if (gate_.busy() || menuShowing_) return;
    const QPointer<BevelButton> alive(this);
    menuShowing_ = true;
    update();
    if (Open) {
        const auto handler = Open;
        handler();
        if (!alive) return;
    }
    // No parent: a handler may delete the button while the menu's own loop runs.
    QMenu menu;
    menu.setFont(font());
    for (int row = 0; row < MenuRowCount(); ++row) {
        if (menu_[row].text == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(menu_[row].text);
        // The index counts separators: with rows "A", "-", "B", choosing B yields 2.
        action->setData(row);
        // Only checked rows are checkable, so unchecked ones show no empty box.
        action->setCheckable(menu_[row].checked);
        action->setChecked(menu_[row].checked);
    }
    // Open may have removed the last row; then no menu is shown and only the state is reset.
    QAction* chosen = menu_.empty() ? nullptr : menu.exec(mapToGlobal(QPoint(0, height())));
    if (!alive) return;
    menuShowing_ = false;
    update();
    // chooseMenuRow checks the index again, because menu_ can change while the menu's loop runs.
    if (chosen) chooseMenuRow(chosen->data().toInt());
}

void BevelButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool enabled = isEnabled();
    const bool sunken = isDown() || value_ || menuShowing_;
    const QRect r = rect();

    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, sunken ? QColor(0xa8, 0xa8, 0xa8) : QColor(0xf8, 0xf8, 0xf8));
    face.setColorAt(1, sunken ? QColor(0xc0, 0xc0, 0xc0) : QColor(0xd8, 0xd8, 0xd8));
    p.fillRect(r, face);

    // One-pixel bevel inside the border: light above-left when raised, shadow when sunken.
    const QRect inner = r.adjusted(1, 1, -2, -2);
    p.setPen(sunken ? QColor(0x88, 0x88, 0x88) : QColor(0xff, 0xff, 0xff));
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    if (!sunken) {
        p.setPen(QColor(0xb8, 0xb8, 0xb8));
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
    }
    p.setPen(enabled ? QColor(0x70, 0x70, 0x70) : QColor(0xb0, 0xb0, 0xb0));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so shrinking
    // by one keeps the right and bottom edges inside the widget.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    QRect content = r.adjusted(1, 1, -1, -1);
    if (isMenuButton()) {
        const qreal x = width() - 6.5, y = height() / 2.0;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? QColor(0x20, 0x20, 0x20) : QColor(0xa0, 0xa0, 0xa0));
        p.drawPolygon(QPolygonF{{x - 2.5, y - 1.5}, {x + 2.5, y - 1.5}, {x, y + 1.5}});
        p.setRenderHint(QPainter::Antialiasing, false);
        content.setRight(content.right() - kTriangleStrip + 2);
    }

    // A picture whose image is null counts as no icon, so it takes no room in the centring below.
    const QImage* image = icon_ && !icon_->image().isNull() ? &icon_->image() : nullptr;
    QSize iconSize(0, 0);
    if (image) {
        iconSize = image->deviceIndependentSize().toSize(); // dense icons keep their place
        if (iconSize.width() > content.width() || iconSize.height() > content.height())
            iconSize.scale(content.size(), Qt::KeepAspectRatio);
    }
    const QString caption = text();
    const int gap = image && !caption.isEmpty() ? 3 : 0;
    const QFont captionFont =
        caption.isEmpty() ? font()
                          : fittingFont(font(), caption, content.width() - iconSize.width() - gap);
    const int textWidth =
        caption.isEmpty() ? 0 : QFontMetrics(captionFont).horizontalAdvance(caption);
    const int total = iconSize.width() + gap + textWidth;
    // Icon, gap and caption are centred as one block: on a 50-pixel plain button (content 48 from
    // x = 1), 16 + 3 + 20 = 39 starts at 5 and the text at 24.
    int x = content.left() + (content.width() - total) / 2;

    p.setClipRect(content);
    if (image) {
        const QRect target(QPoint(x, content.top() + (content.height() - iconSize.height()) / 2),
                           iconSize);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(enabled ? 1.0 : 0.35);
        p.drawImage(target, *image);
        // Restored so that the icon's fading does not also apply to the caption, which has its own
        // disabled colour.
        p.setOpacity(1.0);
        x += iconSize.width() + gap;
    }
    if (!caption.isEmpty()) {
        p.setFont(captionFont);
        p.setPen(enabled ? QColor(0x10, 0x10, 0x10) : QColor(0x98, 0x98, 0x98));
        const QRect textRect(x, content.top(), std::max(textWidth, 1), content.height());
        p.drawText(textRect,
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   caption);
    }
}

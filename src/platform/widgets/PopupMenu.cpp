#include "platform/widgets/PopupMenu.h"

#include "platform/widgets/ControlStyle.h"
#include "platform/widgets/PopupListStyle.h"
#include "platform/widgets/PopupRowModel.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <queue>
#include <vector>

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), rows_(new PopupRowModel(this)) {
    ControlStyle::prepare(this);
    setStyle(PopupListStyle::instance());
    setMaxVisibleItems(20);
    setModel(rows_);
    setEditable(false);
    // Never size the control from its rows: the owner places it, and rows may be 100,000.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    connect(this, &QComboBox::activated, this, [this](int row) { userPicked(row); });
}

void PopupMenu::AddRow(const QString& text) {
    AddRows(QStringList{text});
}

void PopupMenu::AddRows(const QStringList& texts) {
    const int keep = currentIndex();
    rows_->appendRows(texts);
    keepSelection(keep);
}

void PopupMenu::DeleteAllRows() {
    setRows({});
}

void PopupMenu::setRows(const QStringList& texts) {
    rows_->replaceRows(texts);
    keepSelection(-1);
}

int PopupMenu::ListCount() const {
    return rows_->count();
}

void PopupMenu::setListIndex(int i) {
    if (ListCount() == 0 || i < -1 || i >= ListCount()) return;
    keepSelection(i);
    gate_.raise(this, Change);
}

QString PopupMenu::Text() const {
    return List(currentIndex());
}

QString PopupMenu::List(int i) const {
    return i >= 0 && i < ListCount() ? rows_->row(i) : QString();
}

void PopupMenu::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void PopupMenu::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}

void PopupMenu::userPicked(int row) {
    // QComboBox has already made `row` current; make sure, then raise as for an assignment.
    keepSelection(row);
    gate_.raise(this, Change);
}

// Qt selects row 0 on its own whenever rows arrive in an empty list or the model is reset;
// the selection here changes only by assignment or by the user.
void PopupMenu::keepSelection(int row) {
    if (currentIndex() == row) return;
    const QSignalBlocker quiet(this);
    QComboBox::setCurrentIndex(row);
    update();
}

void PopupMenu::showPopup() {
    // The control is often narrower than its rows: widen the list, not the control.
    const int frame = 2 * view()->frameWidth() + 12;
    const int scroll = view()->verticalScrollBar()->sizeHint().width();
    int wanted = std::max(width(), widestRowWidth() + frame + scroll);
    if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
    view()->setMinimumWidth(wanted);
    QComboBox::showPopup();
}

// Measures only the rows likeliest to be widest, so 100,000 rows stay cheap.
int PopupMenu::widestRowWidth() const {
    constexpr std::size_t kMeasured = 64;
    using Entry = std::pair<int, int>; // estimated width in half-ems, row
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> widest;
    for (int r = 0; r < ListCount(); ++r) {
        int estimate = 0;
        for (const QChar c : rows_->row(r))
            estimate += c.unicode() >= 0x1100 ? 2 : 1; // wide scripts take about two
        widest.emplace(estimate, r);
        if (widest.size() > kMeasured) widest.pop();
    }
    const QFontMetrics metrics = view()->fontMetrics();
    int width = 0;
    for (; !widest.empty(); widest.pop())
        width = std::max(width, metrics.horizontalAdvance(rows_->row(widest.top().second)));
    return width;
}

void PopupMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool open = view()->isVisible();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, open ? QColor(0xc8, 0xc8, 0xc8) : QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, open ? QColor(0xb4, 0xb4, 0xb4) : QColor(0xe4, 0xe4, 0xe4));
    p.setPen(enabled ? QColor(0x80, 0x80, 0x80) : QColor(0xb8, 0xb8, 0xb8));
    p.setBrush(fill);
    p.drawRoundedRect(box, 2.5, 2.5);

    // Two stacked arrowheads, the usual sign of a popup, in a strip at the right.
    const int arrowWidth = std::min(9, std::max(5, height() - 4));
    const qreal ax = width() - arrowWidth / 2.0 - 2;
    const qreal cy = height() / 2.0;
    const qreal half = std::max(1.5, arrowWidth / 2.0 - 1.5);
    const qreal tip = std::max(1.5, std::min(3.0, height() / 4.0 - 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0x30, 0x30, 0x30) : QColor(0xa0, 0xa0, 0xa0));
    p.drawPolygon(QPolygonF{{ax - half, cy - 1}, {ax + half, cy - 1}, {ax, cy - 1 - tip}});
    p.drawPolygon(QPolygonF{{ax - half, cy + 1}, {ax + half, cy + 1}, {ax, cy + 1 + tip}});

    const QRect textRect(3, 0, std::max(0, width() - arrowWidth - 6), height());
    const QString text = fontMetrics().elidedText(Text(), Qt::ElideRight, textRect.width());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(
        palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && MouseDown) {
        const QPointer<PopupMenu> alive(this);
        const auto handler = MouseDown;
        const bool taken = handler();
        if (!alive || taken) return;
    }
    QComboBox::mousePressEvent(event);
}

// The framework's popups ignore the wheel; scrolling over one must not change the selection.
void PopupMenu::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

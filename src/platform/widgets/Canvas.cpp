#include "platform/widgets/Canvas.h"

#include "platform/widgets/ControlStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace {

constexpr int kEighthsPerLine = 120;

} // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    ControlStyle::prepare(this);
    setMouseTracking(true);
    // Every pixel is painted here, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::setBackdrop(PicturePtr picture) {
    backdrop_ = std::move(picture);
    update();
}

void Canvas::setEraseColor(const QColor& color) {
    erase_ = color;
    update();
}

void Canvas::setHelpTag(const QString& text) {
    ControlStyle::setHelpTag(this, text);
}

void Canvas::setFontSize(int pt) {
    ControlStyle::setFontSize(this, pt);
}

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (!backdrop_ || backdrop_->image().isNull()) {
        p.fillRect(event->rect(), erase_);
        return;
    }
    const QImage& image = backdrop_->image();
    // Only the exposed part of the picture is drawn: it is often screen-sized. On a
    // high-density screen the picture holds that many device pixels per logical one.
    const qreal ratio = image.devicePixelRatio();
    const QRect part =
        event->rect() & QRectF(QPointF(0, 0), image.deviceIndependentSize()).toAlignedRect();
    // An opaque picture covers the whole logical pixels it spans: only the rest is erased,
    // which on a large window saves a pass over every pixel.
    const QRect covered(0, 0, static_cast<int>(image.width() / ratio),
                        static_cast<int>(image.height() / ratio));
    if (image.hasAlphaChannel())
        p.fillRect(event->rect(), erase_);
    else
        for (const QRect& rest : QRegion(event->rect()) - QRegion(covered))
            p.fillRect(rest, erase_);
    if (!part.isEmpty())
        p.drawImage(QRectF(part), image,
                    QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
}

void Canvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !MouseDown) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    const QPointer<Canvas> alive(this);
    const auto handler = MouseDown;
    const bool claimed = handler(at.x(), at.y());
    if (!alive) return;
    tracking_ = claimed;
    // A press on a canvas is the canvas's own, whether or not it follows the drag: it never
    // reaches the window's own press handler.
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (tracking_) {
        if (MouseDrag) {
            const auto handler = MouseDrag;
            handler(at.x(), at.y());
        }
        return;
    }
    // A press the canvas did not claim belongs to someone else until it is released.
    if (event->buttons() != Qt::NoButton) {
        event->ignore();
        return;
    }
    if (MouseMove) {
        const auto handler = MouseMove;
        handler(at.x(), at.y());
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    tracking_ = false;
    if (MouseUp) {
        const QPoint at = event->position().toPoint();
        const auto handler = MouseUp;
        handler(at.x(), at.y());
    }
}

void Canvas::leaveEvent(QEvent*) {
    if (MouseExit) {
        const auto handler = MouseExit;
        handler();
    }
}

void Canvas::wheelEvent(QWheelEvent* event) {
    if (!MouseWheel) {
        event->ignore();
        return;
    }
    wheelRest_ -= event->angleDelta();
    const int dx = wheelRest_.x() / kEighthsPerLine;
    const int dy = wheelRest_.y() / kEighthsPerLine;
    wheelRest_ -= QPoint(dx, dy) * kEighthsPerLine;
    if (dx == 0 && dy == 0) {
        event->accept();
        return;
    }
    const QPoint at = event->position().toPoint();
    const auto handler = MouseWheel;
    event->setAccepted(handler(at.x(), at.y(), dx, dy));
}

#pragma once
#include "pictures/Picture.h"

#include <QColor>
#include <QWidget>

#include <functional>

// Owns a drawing surface: erases to its erase colour, then shows the top-left part of its
// backdrop picture unscaled; reports the mouse to its owner.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    PicturePtr Backdrop() const { return backdrop_; }
    // nullptr = nothing. The picture may be redrawn in place afterwards; call Refresh() then.
    void setBackdrop(PicturePtr picture);
    QColor EraseColor() const { return erase_; }
    void setEraseColor(const QColor& color); // #eeeeee by default
    void Refresh() { update(); }
    void setUseFocusRing(bool on) { useFocusRing_ = on; } // kept only; draws nothing
    bool UseFocusRing() const { return useFocusRing_; }

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

    // Coordinates are in the canvas. MouseDown returning true claims the press: MouseDrag and
    // MouseUp then follow for that press; false leaves it to the parent and nothing follows.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove; // only while no button is held
    std::function<void()> MouseExit;
    // dx, dy in wheel lines (one notch = 1): dy > 0 = wheel turned towards the user (scroll
    // down), dx > 0 = scroll right, i.e. both are minus Qt's angleDelta / 120. Smaller steps
    // (touchpads) add up until a whole line is reached. Return true when handled.
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PicturePtr backdrop_;
    QColor erase_{0xee, 0xee, 0xee};
    bool useFocusRing_ = false;
    bool tracking_ = false; // a press was claimed by MouseDown
    QPoint wheelRest_;      // eighths of a degree not yet worth a line
};

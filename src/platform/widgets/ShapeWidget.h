#pragma once
#include <QColor>
#include <QPainterPath>
#include <QWidget>

// Owns the fill and border of a painted shape control; subclasses give the outline.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    explicit ShapeWidget(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void setFillColor(const QColor& color);
    QColor BorderColor() const { return border_; }
    void setBorderColor(const QColor& color);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int width); // 0 = no border

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

protected:
    // The shape's outline within `box`, inset by `inset` pixels on every side.
    virtual QPainterPath outline(const QRectF& box, qreal inset) const = 0;
    virtual bool antialiased() const { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_{Qt::white};
    QColor border_{Qt::black};
    int borderWidth_ = 1;
};

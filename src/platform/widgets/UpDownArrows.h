#pragma once
#include <QWidget>

#include <functional>

// Owns a pair of stacked arrow buttons; raises Up or Down when the user presses a half.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

    std::function<void()> Up;
    std::function<void()> Down;

    QSize sizeHint() const override { return {13, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Half { None, Upper, Lower };
    Half pressed_ = Half::None;
};

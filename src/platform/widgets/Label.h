#pragma once
#include <QLabel>

// Owns a static line of plain text: never markup, never selectable; alignment set via Qt.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);

    QString Text() const { return text(); }
    QColor TextColor() const;
    void setTextColor(const QColor& color);

    void setHelpTag(const QString& text);
    void setFontSize(int pt);
};

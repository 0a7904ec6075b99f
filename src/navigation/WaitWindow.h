#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The small window shown while the depth of a new base folder is measured; Esc or its
// button cancels the measurement.
class WaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit WaitWindow(QWidget* parent = nullptr);

    void showWaiting(const QString& title);
    void WaitCancel_Action();

    bool CancelSearching = false;
    QPushButton* WaitCancel = nullptr;
    QLabel* Label1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

#pragma once
#include "platform/widgets/HandlerGate.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

class PopupRowModel;

// Owns a popup menu's rows and its selected row; raises Change for every assignment of the row.
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    void AddRow(const QString& text);
    void AddRows(const QStringList& texts); // one batch: cheap for 100,000 rows
    void DeleteAllRows();                   // selection -1, raises nothing
    // Replaces every row in one batch; the selection becomes -1 and nothing is raised.
    void setRows(const QStringList& texts);

    int ListCount() const;
    int ListIndex() const { return currentIndex(); }
    // Selects row i (-1 = none) and raises Change before returning, also when i is already
    // selected. Nothing happens on an empty popup or for i outside -1..ListCount()-1; inside
    // Change itself the row is still set but Change is not raised again.
    void setListIndex(int i);
    QString Text() const;      // the selected row, "" when none
    QString List(int i) const; // "" outside the rows

    bool inOwnHandler() const { return gate_.busy(); }

    void setHelpTag(const QString& text);
    void setFontSize(int pt);

    std::function<void()> Change;
    // The user pressed on it; the list is not open yet. True takes the press: the list stays
    // closed.
    std::function<bool()> MouseDown;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void userPicked(int row);
    void keepSelection(int row);
    int widestRowWidth() const;

    PopupRowModel* rows_;
    HandlerGate gate_;
};

#pragma once
#include <QAbstractListModel>
#include <QStringList>

// Owns the row texts of a PopupMenu; rows are added or replaced in whole batches, so a list of
// 100,000 rows costs one model notification.
class PopupRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QString& row(int i) const { return rows_.at(i); }
    int count() const { return static_cast<int>(rows_.size()); }

    void appendRows(const QStringList& rows);
    void replaceRows(const QStringList& rows);

private:
    QStringList rows_;
};

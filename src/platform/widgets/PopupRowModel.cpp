/*
 * Serves a flat string list to Qt's item views, announcing each change around the moment it
 * happens.
 */
#include "platform/widgets/PopupRowModel.h"

int PopupRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PopupRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return rows_.at(index.row());
    return {};
}

Qt::ItemFlags PopupRowModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void PopupRowModel::appendRows(const QStringList& rows) {
    // An empty batch would give a last row before the first, which beginInsertRows does not
    // accept.
    if (rows.isEmpty()) return;
    // The last row is inclusive: 2 rows added to 3 are 3 to 4.
    beginInsertRows({}, count(), count() + static_cast<int>(rows.size()) - 1);
    rows_.append(rows);
    endInsertRows();
}

void PopupRowModel::replaceRows(const QStringList& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

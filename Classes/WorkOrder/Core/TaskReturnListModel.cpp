/*
 * Keeps one check flag per row beside the base rows, reset to zeros whenever the rows are
 * replaced.
 */
#include "TaskReturnListModel.h"

void TaskReturnListModel::setRows(const QVariantList &rows)
{
    // Sized before the base takes the rows, so each new row reads 0.
    m_selectArr = QList<int>(rows.size(), 0);
    MyTaskListModel::setRows(rows);
}

void TaskReturnListModel::setSelectArr(const QList<int> &flags)
{
    m_selectArr = flags;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {SelectRole});
}

QVariant TaskReturnListModel::data(const QModelIndex &index, int role) const
{
    if (role == SelectRole)
        return index.isValid() ? m_selectArr.value(index.row()) : QVariant();
    return MyTaskListModel::data(index, role);
}

/*
 * Holds a flat list of row records for views. rowsOf() turns an answer's list into maps with nulls
 * replaced, and setRows() swaps the list in under a model reset and hands the old one to a worker
 * to free. data() gives the whole record under UserRole or one field as text under DisplayRole.
 */
#include "RowsModel.h"

#include "AnswerEnvelope.h"
#include "OffThread.h"

#include <utility>

RowsModel::RowsModel(const QString &displayKey, QObject *parent) : QAbstractListModel(parent), m_displayKey(displayKey)
{
}

QVariantList RowsModel::rowsOf(const AnswerEnvelope &answer, const QString &listKey)
{
    QVariantList rows;
    const QJsonArray list = answer.list(listKey);
    rows.reserve(list.size());
    for (const QJsonValue &row : list)
        rows << AnswerEnvelope::replacingNulls(row.toObject().toVariantMap());
    return rows;
}

void RowsModel::setRows(const QVariantList &rows)
{
    beginResetModel();
    // The swap sits between the reset calls so views see only the new rows; the old list is moved
    // out whole for disposal.
    QVariantList replaced = std::exchange(m_rows, rows);
    endResetModel();
    // Tens of thousands of records take the GUI thread longer than a frame to free.
    OffThread::dispose(std::move(replaced));
}

int RowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent index has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::UserRole)
        return m_rows.at(index.row());
    if (role == Qt::DisplayRole && !m_displayKey.isEmpty())
        return AnswerEnvelope::textOf(m_rows.at(index.row()).toMap().value(m_displayKey));
    return {};
}

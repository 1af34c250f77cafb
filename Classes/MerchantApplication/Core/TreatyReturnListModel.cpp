/*
 * Keeps the returned applications as rows of the answer's "merchantList", with a parallel list of
 * ticks holding one int per row by position. setRows resets the ticks, the tick methods change
 * them and signal CheckedRole, and data maps the TreatyRows roles onto the row's fields.
 */
#include "TreatyReturnListModel.h"

#include "AnswerEnvelope.h"
#include "ReturnedTreaty.h"
#include "TreatyListModel.h"

TreatyReturnListModel::TreatyReturnListModel(QObject *parent)
    : RemoteListModel(QString(), QStringLiteral("merchantList"), parent)
{
}

void TreatyReturnListModel::setRows(const QVariantList &rows)
{
    // The ticks are reset to one 0 per new row before the rows go in, so both lists have the same
    // length; three rows give [0, 0, 0].
    m_selectArr = QList<int>(rows.size(), 0);
    RemoteListModel::setRows(rows);
}

void TreatyReturnListModel::setSelectArr(const QList<int> &flags)
{
    // A list of another length would pair ticks with the wrong rows, so it is dropped whole.
    if (flags.size() != rowCount())
        return;
    m_selectArr = flags;
    if (!m_selectArr.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {TreatyRows::CheckedRole});
}

void TreatyReturnListModel::setAllTicks(bool ticked)
{
    setSelectArr(QList<int>(rowCount(), ticked ? 1 : 0));
}

bool TreatyReturnListModel::flipTick(int row)
{
    if (row < 0 || row >= m_selectArr.size())
        return false;
    m_selectArr[row] = m_selectArr.at(row) == 0 ? 1 : 0;
    Q_EMIT dataChanged(index(row), index(row), {TreatyRows::CheckedRole});
    return true;
}

QStringList TreatyReturnListModel::tickedProtocolIds() const
{
    QStringList ids;
    // Walking the ticks in order keeps the ids in row order, and rows with a 0 are skipped.
    for (int row = 0; row < m_selectArr.size(); ++row)
        if (m_selectArr.at(row) != 0)
            ids << ReturnedTreaty::protocolIdOf(this->row(row));
    return ids;
}

QVariant TreatyReturnListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QVariantMap record = row(index.row());
    auto text = [&record](const char *key) { return AnswerEnvelope::textOf(record.value(QLatin1String(key))); };
    switch (role) {
    case TreatyRows::CheckedRole:
        // A row beyond the tick list reads as unticked rather than going out of range.
        return index.row() < m_selectArr.size() && m_selectArr.at(index.row()) != 0;
    case TreatyRows::NameRole:
        return text("merchantName");
    case TreatyRows::TimeRole:
        return ReturnedTreaty::collectDate(record.value(QStringLiteral("collectTime")));
    case TreatyRows::ContentRole:
        return text("contactPerson");
    case TreatyRows::ReasonRole:
        return text("rejectReason");
    default:
        return RowsModel::data(index, role);
    }
}

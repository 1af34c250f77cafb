#include "TreatyListModel.h"

#include "AnswerEnvelope.h"

TreatyListModel::TreatyListModel(QObject *parent) : QAbstractListModel(parent), m_store(new ApplicationStore(this))
{
    connect(m_store, &ApplicationStore::changed, this, [this] { static_cast<void>(reload()); });
}

StoreResult TreatyListModel::reload()
{
    // The list's columns and ids only: with many thousands stored, the whole records would take
    // seconds and hundreds of megabytes for texts nobody sees here.
    StoreContents contents = m_store->list();
    beginResetModel();
    m_list.clear();
    QSet<QString> stillThere;
    for (const StoredApplication &stored : std::as_const(contents.applications)) {
        m_list << stored.info;
        if (m_checked.contains(stored.info.id()))
            stillThere.insert(stored.info.id());
    }
    m_checked = stillThere;
    endResetModel();
    return contents.result;
}

bool TreatyListModel::isChecked(int row) const
{
    const QString id = record(row).id();
    return !id.isEmpty() && m_checked.contains(id);
}

void TreatyListModel::setChecked(int row, bool checked)
{
    const QString id = record(row).id();
    // A record without an id cannot be told from another: it is never ticked.
    if (id.isEmpty() || checked == m_checked.contains(id))
        return;
    if (checked)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    // Every row of that id (a store never holds two, but a file may).
    for (int i = 0; i < m_list.size(); ++i)
        if (m_list.at(i).id() == id)
            Q_EMIT dataChanged(index(i), index(i), {TreatyRows::CheckedRole});
}

QStringList TreatyListModel::checkedIds() const
{
    QStringList ids;
    for (const TreatyInfo &info : m_list)
        if (const QString id = info.id(); m_checked.contains(id) && !ids.contains(id))
            ids << id;
    return ids;
}

StoreResult TreatyListModel::remove(const QStringList &ids)
{
    if (ids.isEmpty()) {
        StoreResult none;
        none.error = StoreError::NotFound;
        return none;
    }
    StoreResult result = m_store->removeByUser(ids);
    // A record another screen removed meanwhile is gone all the same.
    if (result.error == StoreError::NotFound)
        static_cast<void>(reload());
    return result;
}

QString TreatyListModel::statusText(const TreatyInfo &record)
{
    const std::optional<int> code = record.statusCode();
    return code ? treatyStatusText(*code) : QString();
}

int TreatyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_list.size());
}

QVariant TreatyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    const TreatyInfo &info = m_list.at(index.row());
    switch (role) {
    case TreatyRows::RecordRole: {
        const StoreContents whole = m_store->load({info.id()});
        return whole.applications.isEmpty() ? info.toDictionary() : whole.applications.first().info.toDictionary();
    }
    case TreatyRows::CheckedRole:
        return isChecked(index.row());
    case Qt::DisplayRole:
    case TreatyRows::NameRole:
        return AnswerEnvelope::textOf(info.merName);
    case TreatyRows::TimeRole:
        return AnswerEnvelope::textOf(info.compareTime);
    case TreatyRows::ContentRole:
        return AnswerEnvelope::textOf(info.people);
    case TreatyRows::StatusRole:
        return statusText(info);
    default:
        return {};
    }
}

#include "TreatyListModel.h"

#include "AnswerEnvelope.h"
#include "OffThread.h"

#include <utility>

TreatyListModel::TreatyListModel(QObject *parent) : QAbstractListModel(parent), m_store(new ApplicationStore(this))
{
    connect(m_store, &ApplicationStore::changed, this, [this] {
        if (m_followsStore)
            refresh();
    });
}

TreatyListModel::Rows TreatyListModel::rowsOf(StoreContents contents)
{
    Rows rows;
    rows.result = contents.result;
    rows.list.reserve(contents.applications.size());
    for (StoredApplication &stored : contents.applications) {
        if (stored.journal.stage == SubmissionRecord::Stage::Posting)
            rows.inDoubt.insert(stored.info.id());
        rows.list << std::move(stored.info);
        // The list never reads what is uploaded.
        rows.list.last().submitDict.clear();
    }
    return rows;
}

StoreResult TreatyListModel::reload()
{
    // What is read now is newer than any read still out.
    m_shown = m_wanted;
    ApplicationStore store(CollectingUser::signedIn());
    Rows rows = rowsOf(store.list());
    const StoreResult result = rows.result;
    setRows(std::move(rows));
    return result;
}

void TreatyListModel::refresh()
{
    ++m_wanted;
    setLoading(true);
    // The read out is dropped when it comes, and this one made then.
    if (!m_reading)
        startRead();
}

void TreatyListModel::startRead()
{
    m_reading = true;
    const quint64 generation = m_wanted;
    ApplicationStore::later(
        this,
        [user = CollectingUser::signedIn()] {
            ApplicationStore store(user);
            return rowsOf(store.list());
        },
        [this, generation](Rows rows) { take(generation, std::move(rows)); });
}

void TreatyListModel::take(quint64 generation, Rows rows)
{
    m_reading = false;
    if (generation != m_wanted) {
        // The store changed while it was read: read it again, unless reload() has already.
        if (m_shown != m_wanted)
            startRead();
        else
            setLoading(false);
        // What the store found (a damaged file kept aside) is news all the same: told with the
        // next list shown.
        if (!rows.result.ok())
            m_problem = rows.result;
        OffThread::dispose(std::move(rows));
        return;
    }
    m_shown = generation;
    const StoreResult result = rows.result.ok() ? std::exchange(m_problem, StoreResult()) : rows.result;
    m_problem = StoreResult();
    setRows(std::move(rows));
    setLoading(false);
    Q_EMIT loaded(result);
}

void TreatyListModel::setRows(Rows rows)
{
    ++m_version;
    beginResetModel();
    QList<TreatyInfo> replaced = std::exchange(m_list, std::move(rows.list));
    m_inDoubt = std::move(rows.inDoubt);
    QSet<QString> stillThere;
    for (const TreatyInfo &info : std::as_const(m_list))
        if (m_checked.contains(info.id()))
            stillThere.insert(info.id());
    m_checked = stillThere;
    endResetModel();
    OffThread::dispose(std::move(replaced));
}

void TreatyListModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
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
    ++m_version;
    if (checked)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    // The store lists an id once.
    Q_EMIT dataChanged(index(row), index(row), {TreatyRows::CheckedRole});
}

QStringList TreatyListModel::checkedIds() const
{
    QStringList ids;
    for (const TreatyInfo &info : m_list)
        if (const QString id = info.id(); m_checked.contains(id))
            ids << id;
    return ids;
}

void TreatyListModel::remove(const QStringList &ids)
{
    if (ids.isEmpty()) {
        StoreResult none;
        none.error = StoreError::NotFound;
        Q_EMIT removed(none);
        return;
    }
    // Besides the deletion, the worker works out the rows, ticks and marks left where many go:
    // with tens of thousands listed, that is more than a frame's work. It works on the rows as
    // they are now (shared, not copied), and what it made is taken only if they still are.
    ApplicationStore::later(
        this,
        [user = CollectingUser::signedIn(), ids, rows = m_list, checked = m_checked, inDoubt = m_inDoubt]() mutable {
            Removal removal;
            ApplicationStore store(user);
            removal.result = store.removeByUser(ids);
            if (!removal.result.ok())
                return removal;
            removal.gone = QSet<QString>(removal.result.recordIds.cbegin(), removal.result.recordIds.cend());
            if (removal.gone.size() > MostRowsRemoved) {
                removal.left.emplace();
                removal.left->reserve(rows.size());
                for (const TreatyInfo &info : std::as_const(rows))
                    if (!removal.gone.contains(info.id()))
                        *removal.left << info;
                removal.checked = checked.subtract(removal.gone);
                removal.inDoubt = inDoubt.subtract(removal.gone);
            }
            return removal;
        },
        [this, version = m_version](Removal removal) { takeRemoval(version, std::move(removal)); });
}

void TreatyListModel::takeRemoval(quint64 version, Removal removal)
{
    const StoreResult result = removal.result;
    if (result.ok() && removal.left && version == m_version) {
        // Gone from the list now, not when the list read again arrives.
        beginResetModel();
        OffThread::dispose(std::exchange(m_list, std::move(*removal.left)));
        OffThread::dispose(std::exchange(m_checked, std::move(removal.checked)));
        OffThread::dispose(std::exchange(m_inDoubt, std::move(removal.inDoubt)));
        ++m_version;
        endResetModel();
    } else if (result.ok()) {
        dropRows(removal.gone);
    } else if (result.error == StoreError::NotFound) {
        // A record another screen removed meanwhile is gone all the same.
        refresh();
    }
    OffThread::dispose(std::move(removal));
    Q_EMIT removed(result);
}

void TreatyListModel::dropRows(const QSet<QString> &gone)
{
    ++m_version;
    // Runs of neighbouring rows go together while they are few. Past that the list is made anew
    // in one pass (each removal moves every row after it: a thousand scattered ones of fifty
    // thousand would take seconds), and what goes is freed on a worker.
    QList<std::pair<qsizetype, qsizetype>> runs; // first, last
    for (qsizetype row = 0; row < m_list.size(); ++row) {
        if (!gone.contains(m_list.at(row).id()))
            continue;
        if (!runs.isEmpty() && runs.last().second == row - 1)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    if (runs.size() > 8) {
        beginResetModel();
        QList<TreatyInfo> kept, dropped;
        kept.reserve(m_list.size());
        for (TreatyInfo &info : m_list)
            (gone.contains(info.id()) ? dropped : kept).append(std::move(info));
        m_list = std::move(kept);
        endResetModel();
        OffThread::dispose(std::move(dropped));
    } else {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            beginRemoveRows(QModelIndex(), int(run->first), int(run->second));
            OffThread::dispose(m_list.mid(run->first, run->second - run->first + 1));
            m_list.remove(run->first, run->second - run->first + 1);
            endRemoveRows();
        }
    }
    m_checked.subtract(gone);
    m_inDoubt.subtract(gone);
}

QString TreatyListModel::statusText(const TreatyInfo &record, bool inDoubt)
{
    if (inDoubt)
        return InDoubtText;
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
        return statusText(info, m_inDoubt.contains(info.id()));
    default:
        return {};
    }
}

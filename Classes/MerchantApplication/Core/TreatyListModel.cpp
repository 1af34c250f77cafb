#include "TreatyListModel.h"

#include "AnswerEnvelope.h"
#include "Log.h"
#include "OffThread.h"
#include "PropertyList.h"

#include <QFile>

#include <optional>
#include <utility>

namespace {

// What a list reads of each element: the fields it shows, never what is uploaded (the bulk of
// the file). The rest is still read and checked, so a damaged file is found as the store finds it.
// "photosToDelete" marks the element where the store keeps deletions an interrupted change left.
const QString ListPendingKey = QStringLiteral("photosToDelete");

const PropertyList::Keep &rowFields()
{
    static const PropertyList::Keep keep = [] {
        PropertyList::Keep fields;
        for (const RecordField<TreatyInfo> &field : TreatyInfo::fields())
            if (field.member != &TreatyInfo::submitDict)
                fields.keys.push_back({QByteArray(field.name.data(), field.name.size()), {}});
        fields.keys.push_back({ListPendingKey.toUtf8(), {}});
        fields.others = false;
        return fields;
    }();
    return keep;
}

TreatyListModel::ListRead storeMustRead(const QString &why)
{
    TreatyListModel::ListRead read;
    read.needsStore = true;
    read.detail = why;
    return read;
}

// The rows of the items of a parsed array; false (the store must read the file) where an item is
// no application or the store has deletions to finish.
bool takeItems(const PropertyList::ReadResult &parsed, TreatyListModel::ListRead *read)
{
    if (!parsed.ok()) {
        *read = storeMustRead(parsed.errorText);
        return false;
    }
    if (parsed.value.typeId() != QMetaType::QVariantList) {
        *read = storeMustRead(QStringLiteral("the root is no array"));
        return false;
    }
    const QVariantList items = parsed.value.toList();
    read->rows.reserve(read->rows.size() + items.size());
    for (const QVariant &item : items) {
        if (item.typeId() != QMetaType::QVariantMap) {
            *read = storeMustRead(QStringLiteral("an element is no dictionary"));
            return false;
        }
        const QVariantMap element = item.toMap();
        if (element.contains(ListPendingKey) && !element.contains(QStringLiteral("recordId"))) {
            *read = storeMustRead(QStringLiteral("photographs still to delete"));
            return false;
        }
        read->rows << TreatyInfo::fromDictionary(element);
    }
    return true;
}

// The file as the store writes it, read a piece at a time so that memory holds a piece and not
// the whole file (hundreds of megabytes with tens of thousands stored): the property-list writer's
// head, the applications one tab in, each ending in a line "\t</dict>" (a dictionary inside one
// stands further in, and a "<" in a text is always escaped), and "</array>\n</plist>\n". None for
// a file laid out otherwise, or a piece that does not parse on its own: the whole file decides.
std::optional<TreatyListModel::ListRead> readInPieces(QFile &file, qint64 pieceBytes)
{
    static const QByteArray head = [] {
        const QByteArray empty = PropertyList::toXml(QVariantList {QVariantMap()});
        const QByteArray open = QByteArrayLiteral("<array>\n");
        return empty.left(empty.indexOf(open) + open.size());
    }();
    static const QByteArray itemEnd = QByteArrayLiteral("\n\t</dict>\n");
    static const QByteArray tail = QByteArrayLiteral("</array>\n</plist>\n");
    if (head.isEmpty() || file.read(head.size()) != head)
        return std::nullopt;
    TreatyListModel::ListRead read;
    QByteArray pending;
    for (;;) {
        const QByteArray more = file.read(pieceBytes);
        if (file.error() != QFileDevice::NoError)
            return storeMustRead(file.errorString());
        const bool atEnd = more.isEmpty();
        pending += more;
        qsizetype cut = pending.size();
        if (!atEnd) {
            cut = pending.lastIndexOf(itemEnd);
            if (cut < 0)
                continue;
            cut += itemEnd.size();
        }
        QByteArrayView items(pending.constData(), cut);
        if (atEnd) {
            if (!items.endsWith(tail))
                return std::nullopt;
            items.chop(tail.size());
        }
        if (!items.isEmpty()) {
            const QByteArray array = QByteArrayLiteral("<array>\n") + items + QByteArrayLiteral("</array>");
            const PropertyList::ReadResult parsed = PropertyList::fromXml(array, &rowFields());
            if (!parsed.ok())
                return std::nullopt;
            if (!takeItems(parsed, &read))
                return read;
        }
        if (atEnd)
            return read;
        pending.remove(0, cut);
    }
}

} // namespace

TreatyListModel::TreatyListModel(QObject *parent) : QAbstractListModel(parent), m_store(new ApplicationStore(this))
{
    connect(m_store, &ApplicationStore::changed, this, [this] {
        if (m_followsStore)
            refresh();
    });
}

TreatyListModel::ListRead TreatyListModel::readList(const QString &path, qint64 pieceBytes)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return storeMustRead(file.errorString());
    if (std::optional<ListRead> read = readInPieces(file, pieceBytes))
        return *read;
    // Mapped, not copied: a copy of the file would double what the read costs in memory.
    const qint64 size = file.size();
    QByteArray copy;
    QByteArrayView data;
    if (uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
        data = QByteArrayView(reinterpret_cast<const char *>(mapped), qsizetype(size));
    } else {
        file.seek(0);
        copy = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return storeMustRead(file.errorString());
        data = copy;
    }
    // The store writes XML; a binary file is another program's, which the store formats afresh.
    if (data.startsWith("bplist00"))
        return storeMustRead(QStringLiteral("a binary property list"));
    ListRead read;
    takeItems(PropertyList::fromXml(data, &rowFields()), &read);
    return read;
}

StoreResult TreatyListModel::reload()
{
    // What is read now is newer than any read still out.
    m_shown = m_wanted;
    StoreContents contents = m_store->list();
    QList<TreatyInfo> rows;
    rows.reserve(contents.applications.size());
    for (const StoredApplication &stored : std::as_const(contents.applications)) {
        rows << stored.info;
        rows.last().submitDict.clear();
    }
    setRows(std::move(rows));
    return contents.result;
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
    OffThread::run(this, [path = ApplicationStore::filePath()] { return readList(path); },
                   [this, generation](ListRead read) { take(generation, std::move(read)); });
}

void TreatyListModel::take(quint64 generation, ListRead read)
{
    m_reading = false;
    if (generation != m_wanted) {
        // The store changed while it was read: read it again, unless reload() has already.
        if (m_shown != m_wanted)
            startRead();
        else
            setLoading(false);
        return;
    }
    m_shown = generation;
    StoreResult result;
    if (read.needsStore) {
        qCInfo(lcStore).noquote() << ApplicationStore::FileName << "read by the store:" << read.detail;
        result = reload();
    } else {
        setRows(std::move(read.rows));
    }
    setLoading(false);
    Q_EMIT loaded(result);
}

void TreatyListModel::setRows(QList<TreatyInfo> rows)
{
    beginResetModel();
    QList<TreatyInfo> replaced = std::exchange(m_list, std::move(rows));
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
    if (result.ok()) {
        // Gone from the list now, not when the list read again arrives.
        const QSet<QString> gone(ids.cbegin(), ids.cend());
        // Runs of neighbouring rows go together: all fifty thousand ticked are one removal.
        for (qsizetype last = m_list.size() - 1; last >= 0; --last) {
            if (!gone.contains(m_list.at(last).id()))
                continue;
            qsizetype first = last;
            while (first > 0 && gone.contains(m_list.at(first - 1).id()))
                --first;
            beginRemoveRows(QModelIndex(), int(first), int(last));
            m_list.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
        m_checked.subtract(gone);
    } else if (result.error == StoreError::NotFound) {
        // A record another screen removed meanwhile is gone all the same.
        refresh();
    }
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

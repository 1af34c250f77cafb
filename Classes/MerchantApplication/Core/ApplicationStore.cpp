#include "ApplicationStore.h"

#include "ApplicationJournal.h"
#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"
#include "PropertyList.h"
#include "StoreFile.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QMetaEnum>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <functional>

namespace {

using StoreFile::Depth;
using StoreFile::Element;
using StoreFile::Snapshot;
using Stage = SubmissionRecord::Stage;

const QString StoredIndexKey = QStringLiteral("treatyIndex");
const QString StoredJournalKey = QStringLiteral("uploadJournal");

// What every store object of the process shares, per store file: the last version read or
// written, and the photographs still to delete. Under its lock, on whichever thread.
struct Shared
{
    QMutex lock;
    QHash<QString, Snapshot> snapshots;
    QHash<QString, std::shared_ptr<DeletionJournal>> deletions;
};

Shared &shared()
{
    static Shared state;
    return state;
}

// The store objects of the GUI thread, which hear every change.
QList<ApplicationStore *> &instances()
{
    static QList<ApplicationStore *> list;
    return list;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

StoreResult failure(StoreError error, const QString &detail)
{
    StoreResult result;
    result.error = error;
    result.detail = detail;
    return result;
}

// Tells the store objects of the GUI thread, there.
void notify(const QStringList &recordIds)
{
    if (!onGuiThread()) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [recordIds] { notify(recordIds); }, Qt::QueuedConnection);
        return;
    }
    // A copy: a receiver may make or destroy a store object.
    const QList<ApplicationStore *> stores = instances();
    for (ApplicationStore *store : stores)
        if (instances().contains(store))
            Q_EMIT store->changed(recordIds);
}

DeletionJournal &deletionsOf(const QString &path)
{
    std::shared_ptr<DeletionJournal> &journal = shared().deletions[path];
    if (!journal) {
        journal = std::make_shared<DeletionJournal>(path);
        // What an earlier run left is taken in once, with the first read of the store.
        journal->takeLeftOver();
    }
    return *journal;
}

// Which applications an operation sees: a user's (and everyone's), or all of them.
struct Scope
{
    std::optional<CollectingUser> user;

    bool sees(const Element &element) const { return !user || user->collected(element.map); }

    // The positions of the applications it serves among those with these ids (every one with
    // none), in list order: of two with one id only the first, and only when it sees that one.
    QList<qsizetype> served(const Snapshot &snapshot, const QSet<QString> *ids = nullptr) const
    {
        QList<qsizetype> positions = snapshot.firsts(ids);
        positions.removeIf([&](qsizetype at) { return !sees(snapshot.elements.at(at)); });
        return positions;
    }
};

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// Writes the changed snapshot: the photographs in doomed that no application names any more go
// into the deletion journal first, then the store is written whole, then they are deleted. A
// failed write leaves the store and the journal as they were. Under the store's lock.
bool commit(const QString &path, Snapshot &snapshot, const QStringList &doomed, QString *error)
{
    DeletionJournal &deletions = deletionsOf(path);
    // What another application still names stays: looked up once for the names dropped now and
    // those still waiting from before.
    const QSet<QString> held = snapshot.named(doomed + deletions.names());
    QStringList dropped;
    for (const QString &name : doomed)
        if (!held.contains(name))
            dropped << name;
    QStringList added;
    if (!deletions.add(dropped, &added, error))
        return false;
    if (!StoreFile::write(path, snapshot, error)) {
        // The store still names them: nothing of them may be deleted, now or later.
        deletions.takeBack(added);
        return false;
    }
    shared().snapshots.insert(path, snapshot);
    deletions.deleteFiles(held);
    return true;
}

// The current version of the file: what was last read or written when the file is still that
// one, otherwise read afresh, without the lock (a large store takes seconds to read, which the
// other operations need not wait for). The first read of a file finishes the deletions an
// interrupted change left. Called and returning with the lock held.
StoreResult readSnapshot(QMutexLocker<QMutex> &lock, const QString &path, Snapshot *out, Depth depth)
{
    StoreFile::Read read;
    for (int attempt = 0;; ++attempt) {
        const auto cached = shared().snapshots.constFind(path);
        if (cached != shared().snapshots.cend() && cached->stamp == StoreFile::Stamp::of(path)) {
            *out = *cached;
            return {};
        }
        lock.unlock();
        read = StoreFile::read(path, depth);
        lock.relock();
        // Another writer (another process) may have replaced it meanwhile: then read again.
        if (read.snapshot.stamp == StoreFile::Stamp::of(path) || attempt == 2)
            break;
    }
    if (read.outcome == StoreFile::Read::Outcome::Unreadable) {
        qCWarning(lcStore).noquote() << ApplicationStore::FileName << "cannot be read and stays as it is:" << read.problem;
        return failure(StoreError::Unreadable, read.problem);
    }
    if (read.outcome == StoreFile::Read::Outcome::Corrupt) {
        shared().snapshots.remove(path);
        QString error;
        const QString aside = AtomicFile::keepAside(path, &error);
        if (aside.isEmpty()) {
            qCWarning(lcStore).noquote() << ApplicationStore::FileName << "is no store (" << read.problem
                                         << ") and cannot be kept aside, so it stays:" << error;
            return failure(StoreError::Unreadable, read.problem + QStringLiteral("; ") + error);
        }
        qCWarning(lcStore).noquote() << ApplicationStore::FileName << "is no store (" << read.problem
                                     << "), kept aside as" << aside;
        StoreResult result = failure(StoreError::CorruptKeptAside, read.problem);
        result.keptAsidePath = aside;
        notify({});
        return result;
    }
    *out = read.snapshot;
    shared().snapshots.insert(path, *out);
    const qsizetype ids = out->firsts().size();
    if (ids < out->elements.size())
        qCWarning(lcStore).noquote() << ApplicationStore::FileName << "holds" << out->elements.size() - ids
                                     << "applications under an id an earlier one has: they are left as they are";
    DeletionJournal &deletions = deletionsOf(path);
    if (!read.leftToDelete.isEmpty()) {
        // Names an older version kept in the store: into the journal, and the store written
        // without them, as a change would.
        if (QString error; !commit(path, *out, read.leftToDelete, &error))
            qCWarning(lcStore).noquote() << ApplicationStore::FileName
                                         << "still lists photographs to delete, tried again at the next start:" << error;
    } else if (!deletions.names().isEmpty()) {
        deletions.deleteFiles(out->named(deletions.names()));
    }
    return {};
}

// One change: applied to the current version of the file, which is then written whole.
// Photographs the change puts in *doomed are deleted after the write, as commit() says.
using Change = std::function<StoreResult(Snapshot &snapshot, QStringList *doomed)>;

StoreResult modify(const Change &change)
{
    const QString path = ApplicationStore::filePath();
    QMutexLocker lock(&shared().lock);
    Snapshot snapshot;
    if (StoreResult read = readSnapshot(lock, path, &snapshot, Depth::Listed); !read.ok())
        return read;
    QStringList doomed;
    StoreResult result = change(snapshot, &doomed);
    if (!result.ok() || result.recordIds.isEmpty())
        return result;
    QString error;
    if (!commit(path, snapshot, doomed, &error)) {
        qCWarning(lcStore).noquote() << ApplicationStore::FileName << "not written, the previous one stands:" << error;
        return failure(StoreError::WriteFailed, error);
    }
    lock.unlock();
    notify(result.recordIds);
    return result;
}

// The stored applications a scope serves, all of them (no ids) or those with the ids given; whole
// or with their listed fields.
StoreContents contentsOf(const Scope &scope, const std::optional<QStringList> &recordIds, Depth depth)
{
    StoreContents contents;
    const QString path = ApplicationStore::filePath();
    QMutexLocker lock(&shared().lock);
    Snapshot snapshot;
    contents.result = readSnapshot(lock, path, &snapshot, depth);
    lock.unlock();
    if (!contents.result.ok())
        return contents;
    const QSet<QString> ids = recordIds ? setOf(*recordIds) : QSet<QString>();
    const QList<qsizetype> positions = scope.served(snapshot, recordIds ? &ids : nullptr);
    contents.applications.reserve(positions.size());
    bool read = false;
    for (const qsizetype at : positions) {
        const Element *element = &snapshot.elements.at(at);
        if (depth == Depth::Whole && !element->whole) {
            Element &reading = snapshot.elements[at];
            if (QString error; !reading.makeWhole(&error)) {
                contents.applications.clear();
                contents.result = failure(StoreError::Unreadable, error);
                return contents;
            }
            element = &reading;
            read = true;
        }
        contents.applications.append({TreatyInfo::fromDictionary(element->map), ApplicationJournal::of(element->map)});
    }
    // What was read whole stays read for the next one who asks, as long as the file is that one.
    if (read && !recordIds) {
        lock.relock();
        const auto cached = shared().snapshots.constFind(path);
        if (cached != shared().snapshots.cend() && cached->stamp == snapshot.stamp)
            shared().snapshots.insert(path, snapshot);
    }
    return contents;
}

// The application as the file will hold it: in the types a read gives back.
StoreResult storable(const TreatyInfo &application, QVariantMap *map)
{
    QString error;
    const QVariant value = PropertyList::normalized(application.toDictionary(), &error);
    if (!value.isValid())
        return failure(StoreError::WriteFailed, QStringLiteral("the application cannot be stored: ") + error);
    *map = value.toMap();
    return {};
}

StoreResult missingPhotographs(const TreatyInfo &application)
{
    StoreResult result;
    result.missingPhotos = application.missingPhotos();
    if (!result.missingPhotos.isEmpty()) {
        result.error = StoreError::PhotographMissing;
        result.detail = QStringLiteral("no file for ") + result.missingPhotos.join(QStringLiteral(", "));
    }
    return result;
}

StoreResult busy(const QStringList &recordIds)
{
    StoreResult result;
    result.recordIds = UploadClaim::held(recordIds);
    if (!result.recordIds.isEmpty()) {
        result.error = StoreError::RecordInUpload;
        result.detail = QStringLiteral("in a running upload: ") + result.recordIds.join(QStringLiteral(", "));
    }
    return result;
}

// The ids an answer's "merChantList" names: texts, and whole numbers as their text.
QStringList answerIds(const QVariant &merChantList)
{
    QVariantList entries;
    if (merChantList.typeId() == QMetaType::QJsonArray)
        entries = merChantList.toJsonArray().toVariantList();
    else if (merChantList.typeId() == QMetaType::QJsonValue)
        entries = merChantList.toJsonValue().toArray().toVariantList();
    else if (merChantList.typeId() == QMetaType::QVariantList)
        entries = merChantList.toList();
    QStringList ids;
    for (const QVariant &entry : std::as_const(entries)) {
        QVariantMap map;
        if (!RecordFields::asMap(entry, &map))
            continue;
        const QVariant value = map.value(QStringLiteral("id"));
        const std::optional<qint64> number = wholeNumber(value);
        const QString id = value.typeId() == QMetaType::QString ? value.toString()
                                                                 : (number ? QString::number(*number) : QString());
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

} // namespace

QString ApplicationStore::filePath()
{
    return Paths::documentFile(FileName);
}

ApplicationStore::ApplicationStore(QObject *parent)
    : QObject(parent)
{
    if (onGuiThread())
        instances().append(this);
}

ApplicationStore::ApplicationStore(const CollectingUser &user, QObject *parent)
    : ApplicationStore(parent)
{
    m_user = user;
}

ApplicationStore::~ApplicationStore()
{
    instances().removeOne(this);
}

QThreadPool *ApplicationStore::worker()
{
    // Made after what its work uses, so that it is gone (its work done) before they are at exit.
    static QThreadPool *pool = [] {
        shared();
        UploadClaim::held({});
        static QThreadPool one;
        one.setMaxThreadCount(1);
        return &one;
    }();
    return pool;
}

StoreContents ApplicationStore::load()
{
    return contentsOf({m_user}, std::nullopt, Depth::Whole);
}

StoreContents ApplicationStore::load(const QStringList &recordIds)
{
    return contentsOf({m_user}, recordIds, Depth::Whole);
}

StoreContents ApplicationStore::list()
{
    return contentsOf({m_user}, std::nullopt, Depth::Listed);
}

StoreResult ApplicationStore::append(const TreatyInfo &application)
{
    const QString id = application.id();
    if (id.isEmpty())
        return failure(StoreError::NoRecordId, QStringLiteral("append without a record id"));
    if (StoreResult missing = missingPhotographs(application); !missing.ok())
        return missing;
    QVariantMap map;
    if (StoreResult converted = storable(application, &map); !converted.ok())
        return converted;
    if (m_user && !m_user->userId.isEmpty())
        map.insert(CollectingUser::MarkKey, m_user->mark());
    return modify([&](Snapshot &snapshot, QStringList *) {
        if (snapshot.find(id) >= 0)
            return failure(StoreError::AlreadyStored, id);
        StoreResult result;
        result.treatyIndex = snapshot.nextIndex();
        result.recordIds << id;
        map.insert(StoredIndexKey, qlonglong(result.treatyIndex));
        map.remove(StoredJournalKey);
        snapshot.elements.append(Element(map));
        return result;
    });
}

StoreResult ApplicationStore::replace(const TreatyInfo &application)
{
    const QString id = application.id();
    if (id.isEmpty())
        return failure(StoreError::NoRecordId, QStringLiteral("replace without a record id"));
    if (StoreResult inUpload = busy({id}); !inUpload.ok())
        return inUpload;
    if (StoreResult missing = missingPhotographs(application); !missing.ok())
        return missing;
    QVariantMap map;
    if (StoreResult converted = storable(application, &map); !converted.ok())
        return converted;
    const Scope scope {m_user};
    return modify([&](Snapshot &snapshot, QStringList *doomed) {
        const QSet<QString> ids {id};
        const QList<qsizetype> found = scope.served(snapshot, &ids);
        if (found.isEmpty())
            return failure(StoreError::NotFound, id);
        const qsizetype at = found.first();
        const QVariantMap &old = snapshot.elements.at(at).map;
        const QStringList kept = application.photoNames();
        for (const QString &name : snapshot.elements.at(at).photoNames())
            if (!kept.contains(name))
                *doomed << name;
        // The number stays whatever it was, even one that is not a whole number; so does who
        // collected it (the one saving it now, for an application of nobody's).
        for (const QString &key : {StoredIndexKey, CollectingUser::MarkKey})
            if (old.contains(key))
                map.insert(key, old.value(key));
        if (!old.contains(CollectingUser::MarkKey) && m_user && !m_user->userId.isEmpty())
            map.insert(CollectingUser::MarkKey, m_user->mark());
        // A text in doubt stays so: the back end may have the one this edit replaces.
        map.remove(StoredJournalKey);
        Element edited(map);
        if (ApplicationJournal::of(old).stage == Stage::Posting) {
            SubmissionRecord inDoubt;
            inDoubt.stage = Stage::Posting;
            ApplicationJournal::put(edited, inDoubt);
        }
        snapshot.elements[at] = edited;
        StoreResult result;
        result.recordIds << id;
        result.treatyIndex = wholeNumber(old.value(StoredIndexKey)).value_or(0);
        return result;
    });
}

StoreResult ApplicationStore::setStatus(const QStringList &recordIds, TreatyStatus status)
{
    QList<JournalEntry> entries;
    for (const QString &id : recordIds)
        entries.append({id, std::nullopt, status, std::nullopt});
    return writeJournals(entries);
}

StoreResult ApplicationStore::setStatusForAnswer(const QVariant &merChantList, TreatyStatus status)
{
    const QStringList ids = answerIds(merChantList);
    if (ids.isEmpty())
        return {};
    StoreResult result = setStatus(ids, status);
    // An answer naming nothing stored is no failure: it changes nothing.
    if (result.error == StoreError::NotFound)
        return {};
    return result;
}

StoreResult ApplicationStore::writeJournals(const QList<JournalEntry> &entries)
{
    QHash<QString, QVariant> locations;
    for (const JournalEntry &entry : entries)
        if (entry.locationInfo) {
            QString error;
            const QVariant location = PropertyList::normalized(*entry.locationInfo, &error);
            if (!location.isValid())
                return failure(StoreError::WriteFailed, QStringLiteral("the position cannot be stored: ") + error);
            locations.insert(entry.recordId, location);
        }
    const Scope scope {m_user};
    QSet<QString> ids;
    for (const JournalEntry &entry : entries)
        ids.insert(entry.recordId);
    return modify([&](Snapshot &snapshot, QStringList *doomed) {
        QHash<QString, qsizetype> positions;
        for (const qsizetype at : scope.served(snapshot, &ids))
            positions.insert(snapshot.elements.at(at).id(), at);
        QSet<qsizetype> changed;
        for (const JournalEntry &entry : entries) {
            const qsizetype at = positions.value(entry.recordId, -1);
            if (entry.recordId.isEmpty() || at < 0)
                continue;
            std::optional<SubmissionRecord> record = entry.record;
            if (record && record->stage == Stage::Registered) {
                // Only what the back end has can be registered; the journal keeps what it holds.
                record = ApplicationJournal::of(snapshot.elements.at(at).map);
                if (!record->textAccepted())
                    continue;
                record->stage = Stage::Registered;
            }
            changed.insert(at);
            if (QString error; !ApplicationJournal::apply(snapshot.elements[at], record, entry.status,
                                                          locations.value(entry.recordId), &error))
                return failure(StoreError::WriteFailed, error);
        }
        if (changed.isEmpty())
            return entries.isEmpty() ? StoreResult() : failure(StoreError::NotFound, entries.first().recordId);
        StoreResult result;
        for (qsizetype at = 0; at < snapshot.elements.size(); ++at)
            if (changed.contains(at))
                result.recordIds << snapshot.elements.at(at).id();
        return result;
    });
}

StoreResult ApplicationStore::removeByUser(const QStringList &recordIds)
{
    if (StoreResult inUpload = busy(recordIds); !inUpload.ok())
        return inUpload;
    return removeRegistered(recordIds);
}

StoreResult ApplicationStore::removeRegistered(const QStringList &recordIds)
{
    const Scope scope {m_user};
    const QSet<QString> ids = setOf(recordIds);
    return modify([&](Snapshot &snapshot, QStringList *doomed) {
        const QList<qsizetype> found = scope.served(snapshot, &ids);
        if (found.isEmpty())
            return failure(StoreError::NotFound, recordIds.join(QStringLiteral(", ")));
        StoreResult result;
        // The rest, in their order, in one pass: one by one, a removal moves all that follow.
        QList<Element> kept;
        kept.reserve(snapshot.elements.size() - found.size());
        qsizetype next = 0;
        for (qsizetype i = 0; i < snapshot.elements.size(); ++i) {
            if (next < found.size() && found.at(next) == i) {
                ++next;
                *doomed << snapshot.elements.at(i).photoNames();
                result.recordIds << snapshot.elements.at(i).id();
            } else {
                kept.append(snapshot.elements.at(i));
            }
        }
        snapshot.elements = std::move(kept);
        return result;
    });
}

ApplicationStore::Claim ApplicationStore::claimForUpload(const QStringList &recordIds)
{
    Claim claim;
    claim.result = busy(recordIds);
    if (claim.result.ok())
        claim.claim = std::make_shared<UploadClaim>(recordIds);
    return claim;
}

bool ApplicationStore::inUpload(const QString &recordId)
{
    return !UploadClaim::held({recordId}).isEmpty();
}

QSet<QString> ApplicationStore::photoNamesInUse()
{
    const QString path = filePath();
    QMutexLocker lock(&shared().lock);
    Snapshot snapshot;
    if (!readSnapshot(lock, path, &snapshot, Depth::Listed).ok())
        return {};
    QSet<QString> names = snapshot.namedPhotos();
    names.unite(setOf(deletionsOf(path).names()));
    return names;
}

QStringList ApplicationStore::sharedPhotos(const QStringList &names)
{
    QMutexLocker lock(&shared().lock);
    Snapshot snapshot;
    if (!readSnapshot(lock, filePath(), &snapshot, Depth::Listed).ok())
        return {};
    const QSet<QString> asked = setOf(names);
    QHash<QString, int> holders;
    for (const Element &element : std::as_const(snapshot.elements))
        for (const QString &name : setOf(element.photoNames()))
            if (asked.contains(name))
                ++holders[name];
    QStringList shared;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it)
        if (it.value() > 1)
            shared << it.key();
    return shared;
}

QString storeErrorName(StoreError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<StoreError>().valueToKey(int(error)));
}

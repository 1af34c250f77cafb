/*
 * Tracks the photo records of the one application a form has open, and which of their files may be
 * deleted now, after a save or on leaving. The constructor keeps the names a stored edit started
 * with in m_stored. didTake, didRemove and didRetakeAs change the record list together with
 * m_taken, the files written since opening. saved() or abandon() ends that span, and both empty
 * m_taken. Name checks ask the cached store names once setStoreNames() is called, and the store
 * itself before that.
 */
#include "ApplicationPhotos.h"

#include "AnswerEnvelope.h"
#include "ApplicationStore.h"
#include "Log.h"
#include "Paths.h"
#include "PhotoFileName.h"
#include "QueryString.h"
#include "UserRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString FilePathKey = QStringLiteral("filePath");

// A record that is not a map, or whose path is not a string, yields an empty name, which
// fileNames() leaves out.
QString nameOf(const QVariant &record)
{
    const QVariant name = record.toMap().value(FilePathKey);
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

} // namespace

ApplicationPhotos::ApplicationPhotos(qint64 operatingFlag, const QString &recordId, const QVariantList &merPhotoList)
    : m_flag(operatingFlag), m_recordId(recordId), m_list(merPhotoList)
{
    // Only an edit has files the store holds; a returned application is never stored.
    if (m_flag == EditStored)
        m_stored = fileNames();
}

QString ApplicationPhotos::documentTypesPath(const UserRecord &user, const QString &actionId,
                                             const QString &templetVersion)
{
    return QueryString::format(
        QStringLiteral("businessManage/getMerDocument?userId=%@&orgId=%@&actionId=%@&templetVersion=%@&orgCode=%@"),
        {user.userId(), user.orgId(), actionId, templetVersion, user.orgId()});
}

std::optional<QVariantList> ApplicationPhotos::documentTypes(const AnswerEnvelope &answer)
{
    // One entry that is not an object rejects the whole list rather than being skipped; an empty
    // array gives an empty list, not none.
    const QJsonValue list = answer.jsonData();
    if (!list.isArray())
        return std::nullopt;
    QVariantList types;
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        types << entry.toObject().toVariantMap();
    }
    return types;
}

QStringList ApplicationPhotos::fileNames() const
{
    QStringList names;
    for (const QVariant &record : m_list)
        if (const QString name = nameOf(record); !name.isEmpty())
            names << name;
    return names;
}

qsizetype ApplicationPhotos::find(const QString &fileName) const
{
    for (qsizetype i = 0; i < m_list.size(); ++i)
        if (nameOf(m_list.at(i)) == fileName)
            return i;
    return -1;
}

bool ApplicationPhotos::listsFile(const QString &fileName) const
{
    // The local lists are asked first, so the store is consulted only when none of them holds the
    // name.
    if (find(fileName) >= 0 || m_stored.contains(fileName) || m_taken.contains(fileName))
        return true;
    return m_storeNames ? m_storeNames->contains(fileName) : ApplicationStore::photoNamesInUse().contains(fileName);
}

void ApplicationPhotos::didTake(const QString &fileName, const QVariantMap &documentType, const MerPhoto::Owner &owner)
{
    m_list << MerPhoto::taken(m_recordId, documentType, owner, fileName).toDictionary();
    if (!m_taken.contains(fileName))
        m_taken << fileName;
}

bool ApplicationPhotos::didRemove(const QString &fileName)
{
    // Only the first record with this name goes; a second record naming the same file stays.
    if (const qsizetype at = find(fileName); at >= 0)
        m_list.removeAt(at);
    // A file the stored version names is left out of m_taken, so neither this call nor abandon()
    // deletes it.
    if (m_stored.contains(fileName))
        return false;
    m_taken.removeAll(fileName);
    return true;
}

bool ApplicationPhotos::retakesAsNewFile(const QString &fileName) const
{
    return m_stored.contains(fileName);
}

void ApplicationPhotos::didRetakeAs(const QString &fileName, const QString &newName)
{
    if (const qsizetype at = find(fileName); at >= 0) {
        QVariantMap record = m_list.at(at).toMap();
        record.insert(FilePathKey, newName);
        m_list[at] = record;
    }
    // Recorded even when no record named fileName, so that abandon() still deletes the new file.
    if (!m_taken.contains(newName))
        m_taken << newName;
}

QStringList ApplicationPhotos::abandon(const QStringList &kept)
{
    // Never a file a stored application names, whatever happened meanwhile.
    const QSet<QString> held = ApplicationStore::photoNamesInUse();
    QStringList deleted;
    for (const QString &name : std::as_const(m_taken)) {
        if (held.contains(name) || m_stored.contains(name) || kept.contains(name)
            || !PhotoFileName::isPhotograph(name))
            continue;
        const QString path = Paths::documentFile(name);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        if (QFile::remove(path))
            deleted << name;
        else
            qCWarning(lcStore).noquote() << "cannot delete the photograph" << path;
    }
    // Cleared even where a removal failed, so a file that could not be deleted is not tried again.
    m_taken.clear();
    return deleted;
}

void ApplicationPhotos::saved()
{
    m_taken.clear();
    // For a returned application nothing counts as stored after saving, so a later removal deletes
    // the file at once.
    m_stored = m_flag == EditStored || m_flag == NewApplication ? fileNames() : QStringList();
}

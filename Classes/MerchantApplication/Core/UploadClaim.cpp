/*
 * Keeps one process-wide set of claimed record ids behind one mutex. A claim adds its ids when
 * made and removes them when destroyed, and held asks the set.
 */
#include "UploadClaim.h"

#include <QMutex>
#include <QSet>

namespace {

QMutex &claimLock()
{
    // Function-local statics are made on first use, so the lock and the set exist before any claim
    // touches them.
    static QMutex lock;
    return lock;
}

QSet<QString> &claimedIds()
{
    static QSet<QString> ids;
    return ids;
}

} // namespace

UploadClaim::UploadClaim(const QStringList &recordIds)
    : m_recordIds(recordIds)
{
    QMutexLocker lock(&claimLock());
    for (const QString &id : recordIds)
        claimedIds().insert(id);
}

UploadClaim::~UploadClaim()
{
    QMutexLocker lock(&claimLock());
    for (const QString &id : std::as_const(m_recordIds))
        claimedIds().remove(id);
}

QStringList UploadClaim::held(const QStringList &recordIds)
{
    QMutexLocker lock(&claimLock());
    QStringList held;
    for (const QString &id : recordIds)
        if (claimedIds().contains(id))
            held << id;
    return held;
}

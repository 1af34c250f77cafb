#pragma once

#include <QString>
#include <QStringList>

// While it lives, its applications are in a running upload (ApplicationStore::claimForUpload):
// meanwhile the user can neither edit nor delete them, nor can another upload take them. Safe on
// any thread.
class UploadClaim
{
public:
    explicit UploadClaim(const QStringList &recordIds);
    ~UploadClaim();
    UploadClaim(const UploadClaim &) = delete;
    UploadClaim &operator=(const UploadClaim &) = delete;

    const QStringList &recordIds() const { return m_recordIds; }

    // Those of the ids that a claim holds now, in their order.
    static QStringList held(const QStringList &recordIds);

private:
    QStringList m_recordIds;
};

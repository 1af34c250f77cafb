#pragma once

// What the submission tests start from, whatever submits: photographs as the camera leaves them in
// Documents, and a submission's journal as a kill leaves it at one of its stages.

#include "Paths.h"
#include "SubmissionJournal.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace SubmissionFixture {

// Photographs in Documents under these names (a JPEG's first bytes, then the name, so that no two
// are alike); false when one could not be written.
inline bool writePhotos(const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(Paths::documentFile(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(QByteArray("\xFF\xD8\xFF\xE0 photograph ") + name.toUtf8()) <= 0)
            return false;
    }
    return true;
}

// The journal of a submission that a kill ended at stage: the text that went (its action path and
// body) under the upload's record id, naming these files. The network and the upload server's
// entries are the caller's to add.
inline SubmissionRecord leftAt(SubmissionRecord::Stage stage, const QString &textPath, const QString &recordId,
                               const QStringList &fileNames, const QVariant &textBody = {})
{
    SubmissionRecord record;
    record.stage = stage;
    record.textPath = textPath;
    record.textBody = textBody;
    record.recordId = recordId;
    record.fileNames = fileNames;
    return record;
}

} // namespace SubmissionFixture

#pragma once

#include <QString>

// "Taskidinfo.plist" in Documents: the feedback id of each work order submitted from this device
// ("taskId" -> a UUID text). A work order keeps its id across attempts and visits, so the back end
// updates its feedback instead of creating a second one. Entries are never removed.
namespace TaskFeedbackIds {

inline const QString FileName = QStringLiteral("Taskidinfo.plist");

struct Result
{
    QString id; // empty when the submission must not go out
    // Why not, for the user; with the path the unreadable file was moved to, if it was.
    QString problem;
    QString keptAsidePath;

    bool ok() const { return !id.isEmpty(); }
};

// The work order's id: the stored one, or a new one that is written (atomically) before it is
// handed out. A file that cannot be read as a dictionary is kept aside, never overwritten, and no
// id is given this time: a fresh id per attempt would make the back end file the feedback twice.
Result feedbackId(const QString &taskId);

QString filePath();

} // namespace TaskFeedbackIds

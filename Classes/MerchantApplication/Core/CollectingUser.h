#pragma once

#include <QString>
#include <QVariantMap>

// Who collected an application. Each user sees and changes only the applications they collected:
// those whose merInfo names their "userId" (and organisation, as "branchOrgCode", where it names
// one), or that the store marked as theirs when it stored them ("collector", beside what is
// uploaded: a form without a base section leaves merInfo without them). An application with
// neither, from a file of an older version, is everyone's, as it always was; the next user to save
// it makes it theirs.
struct CollectingUser
{
    static inline const QString MarkKey = QStringLiteral("collector");

    QString userId;
    QString orgId;

    // From the user's record ("userId", "orgId").
    static CollectingUser of(const QVariantMap &userInfo);
    // The user signed in on this device (GUI thread).
    static CollectingUser signedIn();
    // Whether an application, as stored (its listed fields are enough), is this user's.
    bool collected(const QVariantMap &application) const;
    // What the store keeps as the mark of an application this user collected.
    QVariantMap mark() const;
};

/*
 * Decides whose an application is by comparing the ids recorded with it against a user's "userId"
 * and "orgId", and builds the mark the store keeps for the user.
 */
#include "CollectingUser.h"

#include "AnswerEnvelope.h"
#include "RecordFields.h"
#include "UserRecord.h"

CollectingUser CollectingUser::of(const QVariantMap &userInfo)
{
    const UserRecord user(userInfo);
    return {user.userId(), user.orgId()};
}

CollectingUser CollectingUser::signedIn()
{
    return of(UserRecord::stored().fields());
}

bool CollectingUser::collected(const QVariantMap &application) const
{
    QVariantMap mark;
    QString id, org;
    // The store's mark takes precedence; submitDict's merInfo ("userId", "branchOrgCode") is read
    // only when there is no mark.
    if (RecordFields::asMap(application.value(MarkKey), &mark)) {
        id = AnswerEnvelope::textOf(mark.value(QStringLiteral("userId")));
        org = AnswerEnvelope::textOf(mark.value(QStringLiteral("orgId")));
    } else {
        QVariantMap submitDict, merInfo;
        if (RecordFields::asMap(application.value(QStringLiteral("submitDict")), &submitDict)
            && RecordFields::asMap(submitDict.value(QStringLiteral("merInfo")), &merInfo)) {
            id = AnswerEnvelope::textOf(merInfo.value(QStringLiteral("userId")));
            org = AnswerEnvelope::textOf(merInfo.value(QStringLiteral("branchOrgCode")));
        }
    }
    // Nobody's (an older file): everyone's, as every application used to be.
    if (id.isEmpty())
        return true;
    // An empty organisation on the application matches any; a set one must equal orgId. Example: a
    // mark of userId "7" with an empty orgId matches user "7" in any organisation.
    return id == userId && (org.isEmpty() || org == orgId);
}

QVariantMap CollectingUser::mark() const
{
    return {{QStringLiteral("userId"), userId}, {QStringLiteral("orgId"), orgId}};
}

#pragma once

#include "StoredKeys.h"

#include <QString>
#include <QVariantMap>

// The signed-in user's record as the screens read it: the first record of the sign-in answer,
// kept in the user defaults under "userInfo". Every reader gives a text, empty when the field is
// missing; ids the back end sent as numbers read as whole numbers.
//
//     const UserRecord user = UserRecord::stored();
//     QueryString::format(QStringLiteral("...?userId=%@&orgCode=%@"), {user.userId(), user.orgId()});
class UserRecord
{
public:
    UserRecord() = default;
    explicit UserRecord(QVariantMap fields) : m_fields(std::move(fields)) { }

    // The stored record; empty when nobody has signed in on this device.
    static UserRecord stored();

    bool isEmpty() const { return m_fields.isEmpty(); }
    const QVariantMap &fields() const { return m_fields; }

    QString userId() const { return text(UserField::userId); }
    QString orgId() const { return text(UserField::orgId); }
    QString empName() const { return text(UserField::empName); }
    QString orgName() const { return text(UserField::orgName); }
    QString userAccount() const { return text(UserField::userAccount); }
    QString branchUserId() const { return text(UserField::branchUserId); }
    QString branchGroupId() const { return text(UserField::branchGroupId); }
    QString serverUrl() const { return text(UserField::serverUrl); }
    QString interServerUrl() const { return text(UserField::interServerUrl); }

    // Any field, as text (AnswerEnvelope::textOf).
    QString text(QLatin1StringView field) const;

private:
    QVariantMap m_fields;
};

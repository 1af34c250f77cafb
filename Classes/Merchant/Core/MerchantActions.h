#pragma once

#include <QString>

class UserRecord;

// The back-end actions of the merchant lookup, as the action path with its query. Every merchant
// screen builds its requests here and nowhere else. The lookups are GETs with an empty parameter
// dictionary asking for page 1 of 100 rows; every value is escaped as one query component (typed
// numbers included: an "&" or a blank must not add or cut a parameter), the literal parts stay as
// the back end expects them (the branch action's empty "userId=" included).
namespace MerchantActions {

// What the user typed into the search box; an empty text leaves its part out, blanks count.
struct Search
{
    QString name;
    QString merchantNo;
    QString terminalNo;
};

// The merchants of the user's organisation that match ("modelMapList").
QString stockMerchants(const UserRecord &user, const Search &search);

// A merchant's branches with their terminals ("modelMapList"); also the check that the user may
// see the merchant's other applications (status 3: neither developer nor maintainer).
QString branches(const UserRecord &user, const QString &merchantId);

// A merchant's applications ("modelMapList"), asked for with the merchant's own organisation.
QString applications(const UserRecord &user, const QString &orgCode, const QString &merchantId);

// A change of a branch's material: a POST whose body carries the change (MerchantBaseInfoChange).
// The path begins with its own "/", as the back end has always been asked.
QString saveMaterialChange(const UserRecord &user);

} // namespace MerchantActions

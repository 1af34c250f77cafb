#pragma once

#include <QString>

class UserRecord;

// The back-end actions of the terminal-management requests, as the action path with its query.
// All are GETs with an empty parameter dictionary. Every value is escaped as one query component
// (a typed merchant number with "&" or a blank must not add or cut a parameter; the dates keep
// their slashes); the literal parts stay as the back end expects them, the retransmission's
// "?&" included.
namespace TMSActions {

// The list's filters as the search box shows them; status is the code "0" to "3".
struct Filter
{
    QString merchantNo;
    QString startTime;
    QString endTime;
    QString status;
};

// The first page of at most 1000 requests ("tmsList").
QString list(const UserRecord &user, const Filter &filter);
// Sends a failed request again; id as the list gave it, in its text form.
QString retransmit(const UserRecord &user, const QString &id);

// A new request.
struct NewRequest
{
    QString merchNo;
    QString termNo;
    QString serialNo;
};
QString save(const UserRecord &user, const NewRequest &request);

} // namespace TMSActions

#pragma once

#include <QString>
#include <QStringList>

class UserRecord;

// The back-end actions of the returned applications, as the action path with its query. The
// list, the deletion and the detail are GETs with an empty parameter dictionary; the corrected
// application goes back by a POST. Every value is escaped as a query component, so an identifier
// with "&", "," or "=" stays one identifier.
namespace TreatyReturnActions {

// Every returned application of the user, in one page of up to 10000.
QString list(const UserRecord &user);
// Deletes the applications at the back end: "protocolIds" the identifiers in the order given,
// each escaped on its own and joined by a bare ",".
QString deleteMerchants(const UserRecord &user, const QStringList &protocolIds);
// One returned application's record ("merchantInfo").
QString detail(const UserRecord &user, const QString &protocolId);
// The corrected application, sent back as a one-element array. The path begins with "/" (the
// back end has always been asked it so, after its own "padServer/").
QString updateMerchantInfo(const UserRecord &user);

} // namespace TreatyReturnActions

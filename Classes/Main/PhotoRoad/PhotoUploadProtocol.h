#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The pieces of the photo upload and its registration with the back end, without any network or
// screen: where an upload goes, what it asks for, how the upload server's reply reads, and the
// registration text. PhotoUploadJob runs them in order; a caller with a transport of its own
// reads replies and builds registrations with them too.
namespace PhotoUploadProtocol {

// The network the user chose in the sheet "选择上传网络环境" ("内网" / "外网").
enum UploadType : int { Intranet = 0, Extranet = 1 };

// The upload server's address for that network, from the user record: "interServerUrl" for the
// intranet, "serverUrl" for the extranet. Empty when the record has none.
QString uploadAddress(const QVariantMap &userInfo, int uploadType);

// Where an upload address sends the upload: "https" with the client certificate, "http" plainly,
// an address without a scheme plainly. Anything else (another scheme, no host, a query or a
// fragment that the action's own query would be glued onto) is refused with a reason.
struct UploadTarget
{
    bool ok = false;
    bool tls = false;
    // What Engine is made for: host, port and path prefix, without the scheme and without a
    // trailing "/" (Engine joins the action with one).
    QString hostName;
    QString problem;
};
UploadTarget uploadTarget(const QString &address);

// The batch id ("businessId"): the local time as "yyyyMMddHHmmss" (24-hour clock).
QString batchId(const QDateTime &time = QDateTime::currentDateTime());
// A record id ("uuid") for callers without one of their own: a new UUID, upper-case, with hyphens,
// 36 characters.
QString newRecordId();

// "uploadProcess.action?branchCode=..&businessId=..&uuid=..&userId=..&orgCode=.." with the user's
// "orgId" as branch and organisation; every value escaped as one query component.
QString uploadPath(const QVariantMap &userInfo, const QString &batchId, const QString &recordId);

// The upload server's reply: {success: true, data: [{uploadFileName, filePath, fileType,
// fileSize}, ...]}, as JSON or with its keys unquoted. Strict JSON is tried first; only when that
// fails are bare keys put in quotes (keys only: text inside a value is never touched). The
// entries of "data" come back with the keys "UploadFileName", "FilePath", "FileType" and
// "FileSize", whichever spelling the server used.
struct UploadReply
{
    bool decoded = false; // the text was a JSON object, as it came or once its keys were quoted
    bool success = false; // "success" is the boolean true
    QVariantList data; // the entries, as uploadReturnInfo keeps them
    QJsonObject object; // the decoded reply, for the log
};
UploadReply readUploadReply(const QString &text);
// The reply with its bare keys quoted (what readUploadReply decodes when strict JSON fails).
QString quoteBareKeys(const QString &text);

// The registration text of the uploaded files, in the order of the reply:
// "<merTas><type>kind</type><pic_url>name;path,size</pic_url>...</merTas>". With signature items,
// an entry whose name contains "signature" is a "<sign_url>name;<intranet address>/
// downloadProcess.action?filePath=<path></sign_url>" instead, whatever network carried it. No
// value inside is escaped (the address keeps a trailing "/" of its own): registrationPath escapes
// the whole text once.
QString merTasText(const QString &kind, const QVariantList &uploadReturnInfo, bool signatureItems,
                   const QString &interServerUrl);

// "personel/getupdatePicInfo?picInfo=..&userId=..&orgCode=.." with the registration text escaped
// as one query component: whatever the server put into a name, path or size ("&", "+", "%", "=",
// spaces, Chinese) reaches the back end as it was and cannot add or change a parameter.
QString registrationPath(const QString &merTasText, const QVariantMap &userInfo);

} // namespace PhotoUploadProtocol

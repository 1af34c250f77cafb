/*
 * Builds and reads the wire formats of a photo upload: the upload server's address and path, the
 * upload reply, and the registration request. uploadTarget turns a user's address into a host
 * string and a TLS flag, and refuses anything but http or https with a host and no query.
 * readUploadReply parses the server's JSON, retrying with bare keys quoted, and renames each
 * entry's keys to the capitalised forms that merTasText reads. merTasText and registrationPath
 * then turn those entries into the text sent as the registration query.
 */
#include "PhotoUploadProtocol.h"

#include "Formats.h"
#include "QueryString.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

namespace PhotoUploadProtocol {

namespace {

const QString kUploadFileName = QStringLiteral("UploadFileName");
const QString kFilePath = QStringLiteral("FilePath");
const QString kFileSize = QStringLiteral("FileSize");

// Letters, underscore and dollar may start a bare key in the server's loose JSON; digits may only
// follow.
bool isKeyStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isKeyPart(QChar c)
{
    return isKeyStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The last character written that is not white space; a null character when there is none.
QChar lastSignificant(const QString &out)
{
    // Scans back from the end so quoteBareKeys can tell whether a word comes right after an
    // opening brace or a comma, with white space between ignored.
    for (qsizetype i = out.size() - 1; i >= 0; --i)
        if (!out.at(i).isSpace())
            return out.at(i);
    return {};
}

// The server spells the entries' keys in lower camel case; the app reads them capitalised.
QJsonObject withReadKeys(QJsonObject entry)
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("uploadFileName"), kUploadFileName},
        {QStringLiteral("filePath"), kFilePath},
        {QStringLiteral("fileType"), QStringLiteral("FileType")},
        {QStringLiteral("fileSize"), kFileSize},
    };
    for (const auto &[sent, read] : names) {
        // A key that the entry already has in capitalised form wins, and the lower camel one is
        // removed either way. Example: {"filePath":"a","FilePath":"b"} keeps FilePath "b" only.
        if (!entry.contains(sent))
            continue;
        const QJsonValue value = entry.take(sent);
        if (!entry.contains(read))
            entry.insert(read, value);
    }
    return entry;
}

QJsonObject parseObject(const QString &text, bool *ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

} // namespace

QString uploadAddress(const QVariantMap &userInfo, int uploadType)
{
    const UserRecord user(userInfo);
    return uploadType == Intranet ? user.interServerUrl() : user.serverUrl();
}

UploadTarget uploadTarget(const QString &address)
{
    UploadTarget target;
    QString text = address.trimmed();
    if (text.isEmpty()) {
        target.problem = QStringLiteral("the user record has no upload address");
        return target;
    }
    // "10.1.2.3:8080/fileServer" and "localhost:8080" have no scheme (a digit follows the colon);
    // "ftp://x" and "mailto:x" have one.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (!scheme.match(text).hasMatch())
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        target.problem = QStringLiteral("%1 is not a valid address: %2").arg(address, url.errorString());
        return target;
    }
    const QString name = url.scheme().toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https")) {
        target.problem = QStringLiteral("%1: only http and https upload addresses are used").arg(address);
        return target;
    }
    if (url.host().isEmpty()) {
        target.problem = QStringLiteral("%1 names no host").arg(address);
        return target;
    }
    // hostName is built from the authority and path only, so a query or fragment would be dropped
    // without notice; the address is refused instead.
    if (url.hasQuery() || url.hasFragment()) {
        target.problem = QStringLiteral("%1 carries a query or fragment of its own").arg(address);
        return target;
    }
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    target.ok = true;
    target.tls = name == QLatin1String("https");
    target.hostName = url.authority(QUrl::FullyEncoded) + path;
    return target;
}

QString batchId(const QDateTime &time)
{
    return time.toString(Formats::Stamp);
}

QString newRecordId()
{
    return Formats::newUuid();
}

QString uploadPath(const QVariantMap &userInfo, const QString &batchId, const QString &recordId)
{
    const UserRecord user(userInfo);
    // The list gives one value for each %@, in order. orgId appears twice, as branchCode and as
    // orgCode.
    return QueryString::format(
        QStringLiteral("uploadProcess.action?branchCode=%@&businessId=%@&uuid=%@&userId=%@&orgCode=%@"),
        {user.orgId(), batchId, recordId, user.userId(), user.orgId()});
}

QString quoteBareKeys(const QString &text)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            // A string goes over as it is, escapes included.
            const qsizetype start = i++;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. A string with no closing quote runs to the end of the text.
            while (i < n && text.at(i) != QLatin1Char('"'))
                i += text.at(i) == QLatin1Char('\\') ? 2 : 1;
            // qMin keeps i at n when a trailing backslash has pushed it past the end.
            i = qMin(i + 1, n);
            out += QStringView(text).mid(start, i - start);
            continue;
        }
        if (isKeyStart(c)) {
            const qsizetype start = i;
            while (i < n && isKeyPart(text.at(i)))
                ++i;
            qsizetype next = i;
            while (next < n && text.at(next).isSpace())
                ++next;
            const QChar before = lastSignificant(out);
            // A word is quoted only when a colon follows it and it comes right after { or a comma.
            // Example: {success:true} becomes {"success":true}, while true stays bare because no
            // colon follows it.
            const bool isKey = next < n && text.at(next) == QLatin1Char(':')
                && (before == QLatin1Char('{') || before == QLatin1Char(','));
            if (isKey)
                out += QLatin1Char('"') + QStringView(text).mid(start, i - start) + QLatin1Char('"');
            else
                out += QStringView(text).mid(start, i - start); // true, false, null, or not JSON anyway
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

UploadReply readUploadReply(const QString &text)
{
    UploadReply reply;
    bool ok = false;
    QJsonObject object = parseObject(text, &ok);
    // Strict JSON is tried first, so a reply that already parses is never rewritten.
    if (!ok)
        object = parseObject(quoteBareKeys(text), &ok);
    if (!ok)
        return reply;
    const QJsonArray sent = object.value(QStringLiteral("data")).toArray();
    QJsonArray read;
    for (const QJsonValue &entry : sent) {
        const QJsonObject withKeys = withReadKeys(entry.toObject());
        read.append(withKeys);
        reply.data.append(withKeys.toVariantMap());
    }
    // The data array is put back with renamed keys only when the reply had one, so the object
    // logged shows the keys the app reads.
    if (object.contains(QStringLiteral("data")))
        object.insert(QStringLiteral("data"), read);
    reply.decoded = true;
    // success must be the JSON boolean true. A missing field or a string reads as false.
    reply.success = object.value(QStringLiteral("success")).toBool(false);
    reply.object = object;
    return reply;
}

QString merTasText(const QString &kind, const QVariantList &uploadReturnInfo, bool signatureItems,
                   const QString &interServerUrl)
{
    QString text = QStringLiteral("<merTas><type>") + kind + QStringLiteral("</type>");
    for (const QVariant &item : uploadReturnInfo) {
        const QVariantMap entry = item.toMap();
        const QString name = entry.value(kUploadFileName).toString();
        const QString path = entry.value(kFilePath).toString();
        // When the kind asks for signature items, any entry whose file name contains "signature"
        // becomes a sign_url. Every other entry is a pic_url of name;path,size.
        if (signatureItems && name.contains(QLatin1String("signature"))) {
            // The address as it stands, path unescaped: the whole text is escaped once, as the
            // registration's query value, and the back end keeps what it reads back.
            text += QStringLiteral("<sign_url>%1;%2/downloadProcess.action?filePath=%3</sign_url>")
                        .arg(name, interServerUrl, path);
        } else {
            // A missing FileSize leaves the part after the comma empty.
            text += QStringLiteral("<pic_url>%1;%2,%3</pic_url>").arg(name, path, entry.value(kFileSize).toString());
        }
    }
    return text + QStringLiteral("</merTas>");
}

QString registrationPath(const QString &merTasText, const QVariantMap &userInfo)
{
    // userId and orgCode come from the same user record that supplied the upload path's values.
    return QueryString::format(QStringLiteral("personel/getupdatePicInfo?picInfo=%@&userId=%@&orgCode=%@"),
                               {merTasText, UserRecord(userInfo).userId(), UserRecord(userInfo).orgId()});
}

} // namespace PhotoUploadProtocol

// The demo back end of the returned applications over data/returned.json: each user's list with
// the back office's reasons, one application's record ("merchantInfo", with the terminal numbers
// the application was sent with, under the names it sent them), the deletion of ticked
// applications, and the corrected application sent back ("/businessManage/updateMerchantInfo",
// asked with the double slash the app has always sent), which leaves the list. The home tile's
// badge counts what is left; the list outlives a restart of the sandbox.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace {

using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

// Goes through QVariant so that numbers and strings compare as text; for example, a protocolId
// stored as 15 reads "15". A missing key reads as an empty string.
QString valueText(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toVariant().toString();
}

Answer answer(int status, const QString &text, const QJsonObject &extra = {})
{
    // status and statusInfo are inserted after the extra keys, so they replace any keys of the
    // same name in extra.
    QJsonObject object = extra;
    object.insert(QStringLiteral("status"), status);
    object.insert(QStringLiteral("statusInfo"), text);
    return SandboxServer::json(object);
}

// The identifiers of "protocolIds" as sent: split at the bare commas, each then unescaped.
QStringList protocolIds(const Request &request)
{
    QStringList ids;
    for (const QString &pair : request.query.split(QLatin1Char('&'))) {
        if (!pair.startsWith(QLatin1String("protocolIds=")))
            continue;
        for (const QString &id : pair.mid(12).split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids << QUrl::fromPercentEncoding(id.toUtf8());
        break;
    }
    return ids;
}

// The query's "orgCode" is matched against the application's "orgId"; both are compared as text.
bool owns(const QJsonObject &application, const Request &request)
{
    return valueText(application, "userId") == request.queryValue(QStringLiteral("userId"))
        && valueText(application, "orgId") == request.queryValue(QStringLiteral("orgCode"));
}

} // namespace

void registerTreatyReturnDemo(SandboxServer &server)
{
    // One list is shared by the saved-state section, the badge counter and every action, so a
    // deletion or a resend shows at once in the badge and in the saved file.
    auto applications = std::make_shared<QList<QJsonObject>>();
    const QJsonArray data
        = SandboxServer::dataFile(QStringLiteral("returned.json")).object().value(QStringLiteral("applications")).toArray();
    for (const QJsonValue &value : data)
        applications->append(value.toObject());

    server.demoState().addSection(
        QStringLiteral("returnedApplications"),
        [applications] {
            QJsonArray list;
            for (const QJsonObject &application : std::as_const(*applications))
                list.append(application);
            return QJsonValue(list);
        },
        [applications](const QJsonValue &value) {
            if (!value.isArray())
                return false;
            // The restored list is built apart and assigned only once every entry is an object, so
            // a bad value leaves the current list untouched.
            QList<QJsonObject> restored;
            for (const QJsonValue &entry : value.toArray()) {
                if (!entry.isObject())
                    return false;
                restored.append(entry.toObject());
            }
            *applications = restored;
            return true;
        });

    // Counts by userId alone, while the actions also require the organisation to match.
    setBadgeCounter(server, QStringLiteral("agreeMentBackCount"), [applications](const QString &userId) {
        int count = 0;
        for (const QJsonObject &application : std::as_const(*applications))
            if (valueText(application, "userId") == userId)
                ++count;
        return count;
    });

    server.registerAction(QStringLiteral("businessManage/getRejectMerchs"), [applications, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        QJsonArray rows;
        for (const QJsonObject &application : std::as_const(*applications)) {
            if (!owns(application, request))
                continue;
            QJsonObject row;
            // The list answers only these five keys of each application; "merchantInfo" is left
            // for the single-record action.
            for (const char *key : {"protocolId", "merchantName", "collectTime", "contactPerson", "rejectReason"})
                row.insert(QLatin1String(key), application.value(QLatin1String(key)));
            rows.append(row);
        }
        return answer(1, QStringLiteral("查询成功"), {{QStringLiteral("merchantList"), rows}});
    });

    server.registerAction(QStringLiteral("businessManage/getRejectMerchById"), [applications, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString id = request.queryValue(QStringLiteral("protocolId"));
        // The first owned application with the id is answered; otherwise status 0.
        for (const QJsonObject &application : std::as_const(*applications))
            if (owns(application, request) && valueText(application, "protocolId") == id)
                return answer(1, QStringLiteral("查询成功"),
                              {{QStringLiteral("merchantInfo"), application.value(QStringLiteral("merchantInfo"))}});
        return answer(0, QStringLiteral("未找到该协议"));
    });

    server.registerAction(QStringLiteral("businessManage/deleteMerchant"), [applications, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QStringList ids = protocolIds(request);
        // No ids is refused before the list is searched.
        if (ids.isEmpty())
            return answer(0, QStringLiteral("请选择要删除的协议"));
        int removed = 0;
        // erase() returns the next element, so the iterator moves on only when nothing was
        // removed. Each removed application is kept under "returnedDeleted" before it goes.
        for (auto it = applications->begin(); it != applications->end();) {
            if (owns(*it, request) && ids.contains(valueText(*it, "protocolId"))) {
                server.keep(QStringLiteral("returnedDeleted"), *it);
                it = applications->erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        // Succeeds when at least one id matched, even if other ids were not found.
        return removed ? answer(1, QStringLiteral("删除成功")) : answer(0, QStringLiteral("未找到要删除的协议"));
    });

    // The corrected application: a JSON array of exactly one collected dictionary.
    server.registerAction(QStringLiteral("/businessManage/updateMerchantInfo"), [applications, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        // Only a POST whose body parses to an array of exactly one object is accepted.
        if (request.method != "POST" || !body.isArray() || body.array().size() != 1 || !body.array().first().isObject())
            return answer(0, QStringLiteral("数据格式错误"));
        const QJsonObject collected = body.array().first().toObject();
        // The application is found through merInfo.recordId, compared with protocolId. A missing
        // merInfo gives an empty id, which matches no application that has an id.
        const QString id = valueText(collected.value(QStringLiteral("merInfo")).toObject(), "recordId");
        for (auto it = applications->begin(); it != applications->end(); ++it) {
            if (owns(*it, request) && valueText(*it, "protocolId") == id) {
                server.keep(QStringLiteral("returnedResent"), collected);
                // Returning right after erase() means the iterator is not used again; at most one
                // application leaves the list.
                applications->erase(it);
                return answer(1, QStringLiteral("协议上传成功"));
            }
        }
        return answer(0, QStringLiteral("该协议不在退回列表中"));
    });
}

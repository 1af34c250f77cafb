// The demo back end of the terminal-management requests over data/tms.json: a user's requests
// filtered by merchant number, date range and status (page 1 of at most 1000 under "tmsList"),
// the retransmission that moves a failed request back to sent, and the new request, which is kept
// as sent with today's date so that the list shows it. Ids are numbers and statuses numbers, as
// the back end writes them; what the app changes outlives a restart (DemoState section "tms").

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using DemoValues::text;
using Request = SandboxServer::RecordedRequest;

constexpr int RequestPageSize = 1000;
constexpr int Sent = 1;
constexpr int Failed = 2;
const QString DateFormat = QStringLiteral("yyyy/MM/dd");

struct TMSDemo
{
    QList<QJsonObject> requests; // with the owner's "userId" and "orgCode" and a "createTime"
    qint64 nextId = 1001;
};


// The request as the list answers it: without its owner.
QJsonObject requestListRow(QJsonObject request)
{
    request.remove(QStringLiteral("userId"));
    request.remove(QStringLiteral("orgCode"));
    return request;
}

QDate dayOf(const QJsonObject &request)
{
    return QDateTime::fromString(text(request, "createTime"), Qt::ISODate).date();
}

} // namespace

void registerTMSDemo(SandboxServer &server)
{
    auto demo = std::make_shared<TMSDemo>();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QJsonValue &value :
         SandboxServer::dataFile(QStringLiteral("tms.json")).object().value(QStringLiteral("requests")).toArray()) {
        QJsonObject request = value.toObject();
        const int daysAgo = request.take(QStringLiteral("daysAgo")).toInt();
        request.insert(QStringLiteral("id"), demo->nextId++);
        request.insert(QStringLiteral("createTime"), now.addDays(-daysAgo).toString(Qt::ISODate));
        demo->requests.append(request);
    }

    server.demoState().addSection(
        QStringLiteral("tms"),
        [demo] {
            QJsonArray requests;
            for (const QJsonObject &request : std::as_const(demo->requests))
                requests.append(request);
            return QJsonValue(
                QJsonObject {{QStringLiteral("requests"), requests}, {QStringLiteral("nextId"), demo->nextId}});
        },
        [demo](const QJsonValue &value) {
            const QJsonValue requests = value.toObject().value(QStringLiteral("requests"));
            if (!requests.isArray())
                return false;
            QList<QJsonObject> restored;
            for (const QJsonValue &request : requests.toArray()) {
                if (!request.isObject())
                    return false;
                restored.append(request.toObject());
            }
            demo->requests = restored;
            demo->nextId = qMax<qint64>(value.toObject().value(QStringLiteral("nextId")).toInteger(), 1001);
            return true;
        });

    // The user's requests of the organisation: a merchant number narrows them by its start, the
    // dates by the day each was made (both ends included), a status other than "0" by its code.
    server.registerAction(QStringLiteral("taskManage/getTMS"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        const QString orgCode = request.queryValue(QStringLiteral("orgCode"));
        const QString merNo = request.queryValue(QStringLiteral("merNo"));
        const QDate start = QDate::fromString(request.queryValue(QStringLiteral("startTime")), DateFormat);
        const QDate end = QDate::fromString(request.queryValue(QStringLiteral("endTime")), DateFormat);
        const QString status = request.queryValue(QStringLiteral("status"));
        QJsonArray rows;
        for (const QJsonObject &tms : std::as_const(demo->requests)) {
            if (text(tms, "userId") != userId || text(tms, "orgCode") != orgCode)
                continue;
            if (!merNo.isEmpty() && !text(tms, "merchNo").startsWith(merNo))
                continue;
            const QDate day = dayOf(tms);
            if ((start.isValid() && day < start) || (end.isValid() && day > end))
                continue;
            if (!status.isEmpty() && status != QLatin1String("0")
                && QString::number(tms.value(QStringLiteral("status")).toInt()) != status)
                continue;
            if (rows.size() < RequestPageSize)
                rows.append(requestListRow(tms));
        }
        return SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                                {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                                                {QStringLiteral("tmsList"), rows}});
    });

    // A failed request of the user's goes out again: it is sent once more.
    server.registerAction(QStringLiteral("taskManage/updateTMS"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        const QString id = request.queryValue(QStringLiteral("id"));
        for (QJsonObject &tms : demo->requests) {
            if (QString::number(tms.value(QStringLiteral("id")).toInteger()) != id || text(tms, "userId") != userId)
                continue;
            if (tms.value(QStringLiteral("status")).toInt() != Failed)
                return SandboxServer::statusAnswer(0, QStringLiteral("只有处理失败的申请可以重传"));
            tms.insert(QStringLiteral("status"), Sent);
            return SandboxServer::statusAnswer(1, QStringLiteral("重传成功"));
        }
        return SandboxServer::statusAnswer(0, QStringLiteral("未找到该申请"));
    });

    // A new request, kept as sent today. The back end checks the numbers as the app does.
    server.registerAction(QStringLiteral("taskManage/saveTMS"), [demo, &server](const Request &request) {
        const QString userId = request.queryValue(QStringLiteral("userId"));
        if (!server.isSignedIn(userId))
            return SandboxServer::expired();
        QJsonObject tms {{QStringLiteral("userId"), userId},
                         {QStringLiteral("orgCode"), request.queryValue(QStringLiteral("orgCode"))},
                         {QStringLiteral("merchNo"), request.queryValue(QStringLiteral("merchNo"))},
                         {QStringLiteral("termNo"), request.queryValue(QStringLiteral("termNo"))},
                         {QStringLiteral("serialNo"), request.queryValue(QStringLiteral("serialNo"))},
                         {QStringLiteral("status"), Sent},
                         {QStringLiteral("createTime"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
        for (const char *key : {"merchNo", "termNo", "serialNo"})
            if (text(tms, key).isEmpty())
                return SandboxServer::statusAnswer(0, QStringLiteral("商户号、终端号和SN号不能为空"));
        tms.insert(QStringLiteral("id"), demo->nextId++);
        demo->requests.append(tms);
        return SandboxServer::statusAnswer(1, QStringLiteral("提交成功"));
    });
}

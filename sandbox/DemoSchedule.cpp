// The demo back end of the application progress lookup over the applications of
// data/schedule.json: the search by merchant name and date of joining within the user's
// organisation ("merList"), and one application's progress ("jsonData" with its status, terminals
// and node lists). A few applications joined "today" or "yesterday" ("+0", "-1"), so that the
// search finds them with the dates it opens on.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using DemoValues::text;
using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;


// A "CollectTime" starting with a sign is an offset in days from today: "-1" becomes yesterday's
// date as yyyy-MM-dd, while any other value is kept as it stands. The offset is resolved once, at
// registration, so a server running past midnight keeps the earlier days.
QJsonObject withDemoDate(QJsonObject application)
{
    const QString date = text(application, "CollectTime");
    if (date.startsWith(QLatin1Char('+')) || date.startsWith(QLatin1Char('-')))
        application.insert(QStringLiteral("CollectTime"),
                           QDate::currentDate().addDays(date.toInt()).toString(Qt::ISODate));
    return application;
}

// "yyyy/MM/dd" as the search sends them; an empty or unreadable date limits nothing.
bool collectedWithin(const QJsonObject &application, const QString &from, const QString &to)
{
    // A "CollectTime" not in ISO form gives a null QDate, which is passed on to withinDates as it
    // is.
    return DemoValues::withinDates(QDate::fromString(text(application, "CollectTime"), Qt::ISODate), from, to);
}

} // namespace

void registerScheduleDemo(SandboxServer &server)
{
    // Loaded once and shared by both actions, and never changed afterwards.
    auto applications = std::make_shared<QList<QJsonObject>>();
    const QJsonArray data
        = SandboxServer::dataFile(QStringLiteral("schedule.json")).object().value(QStringLiteral("applications")).toArray();
    for (const QJsonValue &value : data)
        applications->append(withDemoDate(value.toObject()));

    // The back end answers the status as text, and the search's text under "statusInfo".
    server.registerAction(QStringLiteral("taskManage/getMerchantInfo"), [applications, &server](const Request &request) {
        // This action's expiry answer keeps its status as text, "-1", not the shared expired()
        // answer.
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::json(QJsonObject {{QStringLiteral("status"), QStringLiteral("-1")},
                                                    {QStringLiteral("statusInfo"), QStringLiteral("登录已失效，请重新登录")}});
        const QString orgId = request.queryValue(QStringLiteral("orgCode"));
        // An empty name matches every merchant, because contains("") is true.
        const QString name = request.queryValue(QStringLiteral("merchantName")).trimmed();
        const QString from = request.queryValue(QStringLiteral("startTime"));
        const QString to = request.queryValue(QStringLiteral("endTime"));
        // A missing or unreadable value gives 0 from toInt and so becomes 1; for example, pageSize
        // 10 and pageNo 3 start at row 20.
        const int pageSize = qMax(1, request.queryValue(QStringLiteral("pageSize")).toInt());
        const int pageNo = qMax(1, request.queryValue(QStringLiteral("pageNo")).toInt());
        QJsonArray found;
        for (const QJsonObject &application : std::as_const(*applications)) {
            // The organisation must match exactly, the name need only be a part of the merchant's
            // name, and the date must pass collectedWithin.
            if (text(application, "orgId") != orgId || !text(application, "merchantName").contains(name)
                || !collectedWithin(application, from, to))
                continue;
            QJsonObject row;
            // Each row carries only these four keys, leaving out the progress fields that
            // getScheduleStatus answers.
            for (const char *key : {"merchantProtocolId", "merchantName", "CollectTime", "merchantAdress"})
                row.insert(QLatin1String(key), application.value(QLatin1String(key)));
            found.append(row);
        }
        QJsonArray page;
        // The start is computed as qsizetype so a large page number cannot overflow int. With 25
        // rows found, pageSize 10 and pageNo 3, the loop takes rows 20 to 24, and a start past the
        // end gives an empty page.
        for (qsizetype i = qsizetype(pageNo - 1) * pageSize; i < found.size() && page.size() < pageSize; ++i)
            page.append(found.at(i));
        return SandboxServer::json(QJsonObject {{QStringLiteral("status"), QStringLiteral("1")},
                                                {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                                                {QStringLiteral("merList"), page}});
    });

    // The progress spells its text "statusinfo".
    server.registerAction(QStringLiteral("merchant/getScheduleStatus"), [applications, &server](const Request &request) {
        // This action uses the lowercase spelling for the expired, found and not-found answers
        // alike.
        const QString key = QStringLiteral("statusinfo");
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::json(QJsonObject {{QStringLiteral("status"), QStringLiteral("-1")},
                                                    {key, QStringLiteral("登录已失效，请重新登录")}});
        const QString orgId = request.queryValue(QStringLiteral("orgCode"));
        const QString id = request.queryValue(QStringLiteral("merchantProtocolId"));
        // The first application matching both organisation and protocol id is answered, as an
        // array of one record.
        for (const QJsonObject &application : std::as_const(*applications)) {
            if (text(application, "orgId") != orgId || text(application, "merchantProtocolId") != id)
                continue;
            QJsonObject record;
            for (const char *name : {"merchantStatus", "merchantName", "terminalInstalled", "terminalTotal",
                                     "protocolNodes", "taskNodes"})
                record.insert(QLatin1String(name), application.value(QLatin1String(name)));
            return SandboxServer::json(QJsonObject {{QStringLiteral("status"), QStringLiteral("1")},
                                                    {key, QStringLiteral("查询成功")},
                                                    {QStringLiteral("jsonData"), QJsonArray {record}}});
        }
        // A protocol id unknown within the organisation gets status "0" with no "jsonData".
        return SandboxServer::json(QJsonObject {{QStringLiteral("status"), QStringLiteral("0")},
                                                {key, QStringLiteral("未找到该协议的进度")}});
    });
}

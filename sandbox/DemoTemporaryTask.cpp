// The demo back end of the temporary work order: the merchant lookup by number over the merchants
// of data/merchants.json (with their sub-branches and terminals), the business types a temporary
// work order may have, the document types to photograph for each and the photographs' info type
// (data/temporarytasks.json), and the work order itself, which is kept as it came.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

struct TemporaryTaskDemo
{
    QList<QJsonObject> merchants;
    QJsonArray typeList;
    QJsonObject documents; // business type "id" to its document types
    QJsonArray questionlist;
};

Answer answer(const QJsonObject &object)
{
    return SandboxServer::json(object);
}



// Every value of the query, decoded.
QJsonObject queryObject(const Request &request)
{
    QJsonObject object;
    for (const QString &item : request.query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        if (!object.contains(name))
            object.insert(name, request.queryValue(name));
    }
    return object;
}

} // namespace

void registerTemporaryTaskDemo(SandboxServer &server)
{
    auto demo = std::make_shared<TemporaryTaskDemo>();
    for (const QJsonValue &merchant :
         SandboxServer::dataFile(QStringLiteral("merchants.json")).object().value(QStringLiteral("merchants")).toArray())
        demo->merchants.append(merchant.toObject());
    const QJsonObject data = SandboxServer::dataFile(QStringLiteral("temporarytasks.json")).object();
    demo->typeList = data.value(QStringLiteral("occasionalTaskTypes")).toArray();
    demo->documents = data.value(QStringLiteral("taskTempDocuments")).toObject();
    demo->questionlist = data.value(QStringLiteral("documentHostType")).toArray();

    // One merchant of the user's organisation by its number, as "merchantList".
    server.registerAction(QStringLiteral("businessManage/getMerchantInfo"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString orgId = request.queryValue(QStringLiteral("orgId"));
        const QString number = request.queryValue(QStringLiteral("merchantNo"));
        for (const QJsonObject &merchant : std::as_const(demo->merchants)) {
            if (merchant.value(QStringLiteral("merchantNo")).toString() != number
                || merchant.value(QStringLiteral("orgId")).toString() != orgId)
                continue;
            QJsonObject found = merchant;
            found.remove(QStringLiteral("orgId"));
            found.remove(QStringLiteral("merchantNo"));
            return answer({{QStringLiteral("status"), 1},
                           {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                           {QStringLiteral("merchantList"), QJsonArray {found}}});
        }
        return SandboxServer::statusAnswer(0, QStringLiteral("未查询到该商户信息"));
    });

    server.registerAction(QStringLiteral("taskManage/getOccasionalTaskType"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("typeList"), demo->typeList}});
    });

    server.registerAction(QStringLiteral("taskManage/getTaskTempDocument"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QString typeId = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->documents.contains(typeId))
            return SandboxServer::statusAnswer(0, QStringLiteral("未找到该业务类型"));
        return SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("查询成功"),
                                                           demo->documents.value(typeId).toArray()));
    });

    server.registerAction(QStringLiteral("taskManage/getDocumentHostType"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("questionlist"), demo->questionlist}});
    });

    // The work order: its query and its body as they came, for a demo or a test to look at.
    server.registerAction(QStringLiteral("taskManage/temporaryTask"), [&server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        QJsonParseError error {};
        const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !body.isObject())
            return SandboxServer::statusAnswer(0, QStringLiteral("工单信息格式有误"));
        if (body.object().value(QStringLiteral("remark")).toString().trimmed().isEmpty())
            return SandboxServer::statusAnswer(0, QStringLiteral("工单备注不能为空"));
        server.keep(QStringLiteral("temporaryTask"),
                    QJsonObject {{QStringLiteral("query"), queryObject(request)}, {QStringLiteral("body"), body.object()}});
        return SandboxServer::statusAnswer(1, QStringLiteral("临时工单提交成功"));
    });
}

// The demo back end of the temporary work order: the merchant lookup by number over the merchants
// of data/merchants.json (with their sub-branches and terminals), the business types a temporary
// work order may have, the document types to photograph for each and the photographs' info type
// (data/temporarytasks.json), and the work order itself, which is kept as it came and becomes a
// work order to do in its sender's list.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

using DemoValues::text;
using DemoValues::answer;
using DemoValues::queryObject;
using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

struct TemporaryTaskDemo
{
    QList<QJsonObject> merchants;
    QJsonArray typeList;
    QJsonObject documents; // business type "id" to its document types
    QJsonArray questionlist;
    QJsonObject workOrderTypes; // a business type's "branchTaskTypeId" to its work-order type

    const QJsonObject *merchant(const QString &number, const QString &orgId) const
    {
        for (const QJsonObject &merchant : merchants)
            if (merchant.value(QStringLiteral("merchantNo")).toString() == number
                && merchant.value(QStringLiteral("orgId")).toString() == orgId)
                return &merchant;
        return nullptr;
    }
};





// The terminal the order names ("<terminalId>;<terminalNo>") as the work order lists its
// terminals, with its model from the merchant's records when they know it.
QJsonArray terminalsOf(const QString &terStr, const QJsonObject *merchant)
{
    const QString terminalId = terStr.section(QLatin1Char(';'), 0, 0);
    const QString terminalNo = terStr.section(QLatin1Char(';'), 1);
    if (terminalNo.isEmpty())
        return {};
    QString model;
    if (merchant)
        for (const QJsonValue &sub : merchant->value(QStringLiteral("sumberList")).toArray())
            for (const QJsonValue &terminal : sub.toObject().value(QStringLiteral("terminalList")).toArray())
                if (text(terminal.toObject(), "terminalNo") == terminalNo)
                    model = text(terminal.toObject(), "terTermodel");
    const QJsonObject device {{QStringLiteral("deviceName"), QStringLiteral("POS终端")},
                              {QStringLiteral("deviceType"), QStringLiteral("1")},
                              {QStringLiteral("deviceModel"), model},
                              {QStringLiteral("serialNo"), QString()},
                              {QStringLiteral("useingState"), QStringLiteral("1")},
                              {QStringLiteral("isNew"), QStringLiteral("0")}};
    return {QJsonObject {{QStringLiteral("terminalNo"), terminalNo},
                         {QStringLiteral("terminalId"), terminalId},
                         {QStringLiteral("remark"), QString()},
                         {QStringLiteral("deviceInfoList"), QJsonArray {device}}}};
}

// The work order an accepted temporary work order becomes. The form's assignee never reaches the
// back end, so the order is its sender's, to do; urgent ones are due the next day, others in three.
QJsonObject workOrderOf(const QJsonObject &body, const TemporaryTaskDemo &demo)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const int days = text(body, "isExpress") == QLatin1String("1") ? 1 : 3;
    const QString sumberName = text(body, "sumberName");
    QJsonObject task {
        {QStringLiteral("orgId"), text(body, "orgId")},
        {QStringLiteral("userId"), text(body, "userId")},
        {QStringLiteral("taskState"), QStringLiteral("1")},
        {QStringLiteral("merchantNo"), text(body, "merchantNo")},
        {QStringLiteral("merchantName"), text(body, "merchantName")},
        // "<submerchantno>-<name>"
        {QStringLiteral("submerName"), sumberName.contains(QLatin1Char('-')) ? sumberName.section(QLatin1Char('-'), 1)
                                                                            : sumberName},
        {QStringLiteral("submerId"), text(body, "sumberId")},
        {QStringLiteral("submerAddress"), text(body, "sumberAddress")},
        {QStringLiteral("contactPerson"), text(body, "contactPerson")},
        {QStringLiteral("contactTel"), text(body, "contactTel")},
        {QStringLiteral("contactMobile"), text(body, "contactTel")},
        {QStringLiteral("managerName"), text(body, "userName")},
        {QStringLiteral("taskTypeName"), text(body, "typeName")},
        {QStringLiteral("templetVersion"), QStringLiteral("3")},
        {QStringLiteral("serviceNature"), QStringLiteral("临时工单")},
        {QStringLiteral("startDate"), now.toString(format)},
        {QStringLiteral("needEndDate"), QString(now.date().addDays(days).toString(Qt::ISODate) + QStringLiteral(" 18:00:00"))},
        {QStringLiteral("serviceCouse"), text(body, "remark")},
        {QStringLiteral("taskRemark"), text(body, "remark")},
        {QStringLiteral("changeReason"), QJsonArray()},
        {QStringLiteral("terminalList"),
         terminalsOf(text(body, "terStr"), demo.merchant(text(body, "merchantNo"), text(body, "orgId")))},
    };
    const QJsonObject type = demo.workOrderTypes.value(text(body, "branchTypeId")).toObject();
    for (const char *key : {"taskTypeId", "taskTypeName", "branchTaskTypeId"})
        if (type.contains(QLatin1String(key)))
            task.insert(QLatin1String(key), type.value(QLatin1String(key)));
    // Only a position taken on site places the order on the map.
    if (text(body, "isLocation") == QLatin1String("1") && !text(body, "gpsLatitude").isEmpty()) {
        task.insert(QStringLiteral("gpsLatitude"), text(body, "gpsLatitude"));
        task.insert(QStringLiteral("gpsLongitude"), text(body, "gpsLongitude"));
    }
    return task;
}

} // namespace

void registerTemporaryTaskDemo(SandboxServer &server, TaskAdder add)
{
    auto demo = std::make_shared<TemporaryTaskDemo>();
    for (const QJsonValue &merchant :
         SandboxServer::dataFile(QStringLiteral("merchants.json")).object().value(QStringLiteral("merchants")).toArray())
        demo->merchants.append(merchant.toObject());
    const QJsonObject data = SandboxServer::dataFile(QStringLiteral("temporarytasks.json")).object();
    demo->typeList = data.value(QStringLiteral("occasionalTaskTypes")).toArray();
    demo->documents = data.value(QStringLiteral("taskTempDocuments")).toObject();
    demo->questionlist = data.value(QStringLiteral("documentHostType")).toArray();
    demo->workOrderTypes = data.value(QStringLiteral("workOrderTypes")).toObject();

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

    // The work order: its query and its body as they came, for a demo or a test to look at, and
    // the work order made of it in its sender's list.
    server.registerAction(QStringLiteral("taskManage/temporaryTask"), [demo, add, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        QJsonParseError error {};
        const QJsonDocument body = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !body.isObject())
            return SandboxServer::statusAnswer(0, QStringLiteral("工单信息格式有误"));
        if (body.object().value(QStringLiteral("remark")).toString().trimmed().isEmpty())
            return SandboxServer::statusAnswer(0, QStringLiteral("工单备注不能为空"));
        const QJsonObject task = add(workOrderOf(body.object(), *demo));
        server.keep(QStringLiteral("temporaryTask"),
                    QJsonObject {{QStringLiteral("query"), queryObject(request)},
                                 {QStringLiteral("body"), body.object()},
                                 {QStringLiteral("taskId"), task.value(QStringLiteral("id"))}});
        return SandboxServer::statusAnswer(1, QStringLiteral("临时工单提交成功"));
    });
}

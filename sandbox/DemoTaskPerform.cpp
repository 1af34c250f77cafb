// The demo back end of the perform screen: the template of each work-order type, the photograph
// templates, the server-defined forms and the fault lists of data/taskperform.json.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

Answer answer(const QJsonObject &object)
{
    return SandboxServer::json(object);
}

Answer statusAnswer(int status, const QString &text, const QString &textKey = QStringLiteral("statusInfo"))
{
    return answer({{QStringLiteral("status"), status}, {textKey, text}});
}

Answer expired(const QString &textKey = QStringLiteral("statusInfo"))
{
    return statusAnswer(-1, QStringLiteral("登录已失效，请重新登录"), textKey);
}

struct PerformDemo
{
    QJsonObject data;

    QJsonArray of(const char *table, const QString &taskTypeId) const
    {
        return data.value(QLatin1String(table)).toObject().value(taskTypeId).toArray();
    }
    bool has(const char *table, const QString &taskTypeId) const
    {
        return data.value(QLatin1String(table)).toObject().contains(taskTypeId);
    }
};

} // namespace

void registerTaskPerformDemo(SandboxServer &server)
{
    auto demo = std::make_shared<PerformDemo>();
    demo->data = SandboxServer::dataFile(QStringLiteral("taskperform.json")).object();

    // The template spells its text "statusinfo".
    server.registerAction(QStringLiteral("taskManage/getTaskTemplet"), [demo, &server](const Request &request) {
        const QString key = QStringLiteral("statusinfo");
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return expired(key);
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->has("templates", type))
            return answer({{QStringLiteral("status"), 0},
                           {key, QStringLiteral("该工单类型尚未配置模板")},
                           {QStringLiteral("taskList"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {key, QStringLiteral("模板加载成功")},
                       {QStringLiteral("taskList"), demo->of("templates", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/getTaskDocument"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return expired();
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->has("documents", type))
            return answer({{QStringLiteral("status"), 0},
                           {QStringLiteral("statusInfo"), QStringLiteral("该工单类型尚未配置拍照模板")},
                           {QStringLiteral("documentList"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("documentList"), demo->of("documents", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/getEleInfo"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return expired();
        const QString type = request.queryValue(QStringLiteral("taskTypeId"));
        if (!demo->has("elements", type))
            return answer({{QStringLiteral("status"), 0},
                           {QStringLiteral("statusInfo"), QStringLiteral("该工单类型尚未配置表单")},
                           {QStringLiteral("jsonData"), QJsonArray()}});
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("jsonData"), demo->of("elements", type)}});
    });

    server.registerAction(QStringLiteral("taskManage/initFaultInfo"), [demo, &server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return expired();
        return answer({{QStringLiteral("status"), 1},
                       {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                       {QStringLiteral("faultReasons"), demo->data.value(QStringLiteral("faultReasons"))},
                       {QStringLiteral("faultTypes"), demo->data.value(QStringLiteral("faultTypes"))}});
    });
}

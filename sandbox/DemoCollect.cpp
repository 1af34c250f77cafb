// The collection form's template: which sections a merchant application is collected in, in the
// order the form shows them. The demo template has every section the app knows: base information
// (10), application choices (11), document photographs (12) and terminal serial numbers (14).

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Request = SandboxServer::RecordedRequest;

QJsonObject entry(int actionId, const QString &actionName)
{
    return QJsonObject {{QStringLiteral("actionId"), actionId},
                        {QStringLiteral("actionName"), actionName},
                        {QStringLiteral("templetVersion"), QStringLiteral("4")}};
}

} // namespace

void registerCollectDemo(SandboxServer &server)
{
    server.registerAction(QStringLiteral("businessManage/initBusinessIndex"), [&server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::json(QJsonObject {{QStringLiteral("status"), -1},
                                                    {QStringLiteral("statusInfo"), QStringLiteral("登录已失效，请重新登录")}});
        const QJsonArray sections {entry(10, QStringLiteral("基本信息")), entry(11, QStringLiteral("申请信息")),
                                   entry(12, QStringLiteral("证件照片")), entry(14, QStringLiteral("终端信息"))};
        return SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                                {QStringLiteral("statusInfo"), QStringLiteral("模板加载成功")},
                                                {QStringLiteral("jsonData"), sections}});
    });
}

// The demo back end of the bulk upload of saved applications: "saveOrUpdateMerchantInfo" takes an
// array of applications and lists the ids it accepted in "merChantList". A switch decides which it
// accepts (all by default); when it accepts none, it refuses and lists the refused ones. Every
// accepted application is kept ("merchantApplication", with its id and body), so that a demo or a
// test sees what arrived and how often. The photographs travel through the upload server and
// "personel/getupdatePicInfo" as for the work orders (DemoMain.cpp).

#include "Demo.h"
#include "SandboxServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Request = SandboxServer::RecordedRequest;

QHash<const SandboxServer *, ApplicationFilter> &filters()
{
    static QHash<const SandboxServer *, ApplicationFilter> all;
    return all;
}

QString idOf(const QJsonObject &application)
{
    const QJsonValue id = application.value(QStringLiteral("merInfo")).toObject().value(QStringLiteral("recordId"));
    return id.isString() ? id.toString() : QString::number(id.toDouble(), 'f', 0);
}

} // namespace

void setApplicationFilter(SandboxServer &server, ApplicationFilter accept)
{
    if (!filters().contains(&server)) {
        const SandboxServer *address = &server;
        QObject::connect(&server, &QObject::destroyed, [address] { filters().remove(address); });
    }
    filters().insert(&server, std::move(accept));
}

void registerBatchUploadDemo(SandboxServer &server)
{
    // Asked with the leading "/" the app has always put before it.
    server.registerAction(QStringLiteral("/businessManage/saveOrUpdateMerchantInfo"), [&server](const Request &request) {
        if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
            return SandboxServer::expired();
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        if (!body.isArray())
            return SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("商户信息格式有误")));
        const ApplicationFilter accept = filters().value(&server);
        QJsonArray accepted;
        QJsonArray refused;
        for (const QJsonValue &value : body.array()) {
            const QJsonObject application = value.toObject();
            const QString id = idOf(application);
            if (id.isEmpty())
                continue;
            if (accept && !accept(application)) {
                refused.append(QJsonObject {{QStringLiteral("id"), id}});
                continue;
            }
            accepted.append(QJsonObject {{QStringLiteral("id"), id}});
            server.keep(QStringLiteral("merchantApplication"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("userId"), request.queryValue(QStringLiteral("userId"))},
                         {QStringLiteral("body"), application}});
        }
        if (accepted.isEmpty())
            return SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("商户信息上传失败"), QJsonArray {},
                                                               {{QStringLiteral("merChantList"), refused}}));
        return SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("商户信息上传成功"), QJsonArray {},
                                                           {{QStringLiteral("merChantList"), accepted}}));
    });
}

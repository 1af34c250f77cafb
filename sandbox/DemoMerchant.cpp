// The demo back end of the merchant lookup over data/stockmerchants.json: the search of the
// merchants of an organisation by name, merchant number or terminal number, a merchant's branches
// with their terminals (refused with status 3 for a merchant the organisation's staff neither
// developed nor maintain, "noRights"), and a merchant's applications. Each answers page 1 of at
// most 100 rows under "modelMapList", as the back end does. A change of a branch's material is
// kept as the back office would receive it, to be processed there (DemoState section
// "materialChanges"): the branch shows its old values until then, and a change whose request
// number came before is refused.

#include "Demo.h"
#include "DemoValues.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QSet>

#include <memory>

namespace {

using DemoValues::text;
using Request = SandboxServer::RecordedRequest;

constexpr int MerchantPageSize = 100;
const QString NoRightsText = QStringLiteral("没有发展人或维护人权限");


// The merchant's row of the search: its own values without what the other actions answer.
QJsonObject searchRow(QJsonObject merchant)
{
    for (const char *key : {"branches", "applications", "noRights"})
        merchant.remove(QLatin1String(key));
    return merchant;
}

bool hasTerminal(const QJsonObject &merchant, const QString &number)
{
    for (const QJsonValue &branch : merchant.value(QStringLiteral("branches")).toArray())
        for (const QJsonValue &terminal : branch.toObject().value(QStringLiteral("terminalInfo")).toArray())
            if (text(terminal.toObject(), "terminalId") == number)
                return true;
    return false;
}

SandboxServer::ScriptedAnswer list(const QJsonArray &rows)
{
    QJsonArray page;
    for (qsizetype i = 0; i < rows.size() && i < MerchantPageSize; ++i)
        page.append(rows.at(i));
    return SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                            {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                                            {QStringLiteral("modelMapList"), page}});
}

} // namespace

void registerMerchantDemo(SandboxServer &server)
{
    auto merchants = std::make_shared<QList<QJsonObject>>();
    for (const QJsonValue &merchant : SandboxServer::dataFile(QStringLiteral("stockmerchants.json"))
                                          .object()
                                          .value(QStringLiteral("merchants"))
                                          .toArray())
        merchants->append(merchant.toObject());

    // One of a merchant's lists (key), the merchant named by "merchantId" in "orgCode".
    auto merchantList = [merchants](const Request &request, const char *key) {
        const QString merchantId = request.queryValue(QStringLiteral("merchantId"));
        const QString orgCode = request.queryValue(QStringLiteral("orgCode"));
        for (const QJsonObject &merchant : std::as_const(*merchants)) {
            if (text(merchant, "merchantId") != merchantId || text(merchant, "orgCode") != orgCode)
                continue;
            if (merchant.value(QStringLiteral("noRights")).toBool())
                return SandboxServer::statusAnswer(3, NoRightsText);
            return list(merchant.value(QLatin1String(key)).toArray());
        }
        return SandboxServer::statusAnswer(0, QStringLiteral("未查询到该商户信息"));
    };

    // A part of the name, the start of the merchant number, a whole terminal number: each given
    // one narrows the organisation's merchants.
    server.registerAction(QStringLiteral("businessManage/getStockMerchantInfo"),
                          [merchants, &server](const Request &request) {
                              if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
                                  return SandboxServer::expired();
                              const QString orgCode = request.queryValue(QStringLiteral("orgCode"));
                              const QString name = request.queryValue(QStringLiteral("merchantName"));
                              const QString number = request.queryValue(QStringLiteral("merchantNo"));
                              const QString terminal = request.queryValue(QStringLiteral("terminNo"));
                              QJsonArray rows;
                              for (const QJsonObject &merchant : std::as_const(*merchants)) {
                                  if (text(merchant, "orgCode") != orgCode)
                                      continue;
                                  if (!name.isEmpty() && !text(merchant, "name").contains(name))
                                      continue;
                                  if (!number.isEmpty() && !text(merchant, "merchantNo").startsWith(number))
                                      continue;
                                  if (!terminal.isEmpty() && !hasTerminal(merchant, terminal))
                                      continue;
                                  rows.append(searchRow(merchant));
                              }
                              return list(rows);
                          });

    // The branches, asked for with the organisation of the signed-in user and no user id.
    server.registerAction(QStringLiteral("businessManage/getStockMerchantSubmerInfo"),
                          [merchantList](const Request &request) { return merchantList(request, "branches"); });

    // A change of a branch's material: the app's path begins with its own "/", after the base
    // URL's. Answers "status" and "statusInfo" only.
    auto changes = std::make_shared<QList<QJsonObject>>();
    auto requestNumbers = std::make_shared<QSet<QString>>();
    server.demoState().addSection(
        QStringLiteral("materialChanges"),
        [changes] {
            QJsonArray kept;
            for (const QJsonObject &change : std::as_const(*changes))
                kept.append(change);
            return QJsonValue(kept);
        },
        [changes, requestNumbers](const QJsonValue &value) {
            if (!value.isArray())
                return false;
            QList<QJsonObject> restored;
            QSet<QString> numbers;
            for (const QJsonValue &change : value.toArray()) {
                if (!change.isObject())
                    return false;
                restored.append(change.toObject());
                numbers.insert(text(change.toObject(), "reqNo"));
            }
            *changes = restored;
            *requestNumbers = numbers;
            return true;
        });
    server.registerAction(QStringLiteral("/businessManage/saveMerchantInfoBaseChange"),
                          [changes, requestNumbers, &server](const Request &request) {
                              if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
                                  return SandboxServer::expired();
                              const QJsonObject change = QJsonDocument::fromJson(request.body)
                                                             .object()
                                                             .value(QStringLiteral("merchantBaseInfoChangeBean"))
                                                             .toObject();
                              const QString reqNo = text(change, "reqNo");
                              if (reqNo.isEmpty() || text(change, "subMerchantId").isEmpty())
                                  return SandboxServer::statusAnswer(0, QStringLiteral("变更信息不完整"));
                              if (requestNumbers->contains(reqNo))
                                  return SandboxServer::statusAnswer(0, QStringLiteral("该变更申请已提交"));
                              requestNumbers->insert(reqNo);
                              changes->append(change);
                              return SandboxServer::statusAnswer(1, QStringLiteral("提交成功"));
                          });

    // The applications, asked for with the merchant's own organisation.
    server.registerAction(QStringLiteral("businessManage/getStockMerchantMultAppInfo"),
                          [merchantList, &server](const Request &request) {
                              if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
                                  return SandboxServer::expired();
                              return merchantList(request, "applications");
                          });
}

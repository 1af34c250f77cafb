// The choice lists of the application section of the collection form: equipment types, the
// merchant-category classes with their subclasses, merchant types and fee rates, and the other
// fee rates. Each answers {"status", "statusInfo", "jsonData"}; a list with nothing in it answers
// status 0, as the back end does.

#include "Demo.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

using Answer = SandboxServer::ScriptedAnswer;
using Request = SandboxServer::RecordedRequest;

Answer applyListAnswer(const QJsonArray &list)
{
    if (list.isEmpty())
        return SandboxServer::json(SandboxServer::envelope(0, QStringLiteral("暂无数据")));
    return SandboxServer::json(SandboxServer::envelope(1, QStringLiteral("查询成功"), list));
}

// The entries of a list with only the keys the answer carries.
QJsonArray only(const QJsonArray &list, const QStringList &keys)
{
    QJsonArray result;
    for (const QJsonValue &value : list) {
        QJsonObject entry;
        for (const QString &key : keys)
            entry.insert(key, value[key]);
        result.append(entry);
    }
    return result;
}

QJsonArray childrenOf(const QJsonArray &list, const QString &key, const QString &value, const QString &children)
{
    for (const QJsonValue &entry : list)
        if (entry[key].toString() == value)
            return entry[children].toArray();
    return {};
}

} // namespace

void registerApplyListsDemo(SandboxServer &server)
{
    auto data = std::make_shared<const QJsonObject>(SandboxServer::dataFile(QStringLiteral("applylists.json")).object());
    const auto action = [&server](const QString &name, std::function<QJsonArray(const Request &)> list) {
        server.registerAction(name, [&server, list](const Request &request) {
            if (!server.isSignedIn(request.queryValue(QStringLiteral("userId"))))
                return SandboxServer::expired();
            return applyListAnswer(list(request));
        });
    };
    const auto bigClasses = [data] { return data->value(QStringLiteral("bigClasses")).toArray(); };
    const auto merTypesOf = [bigClasses](const Request &request) {
        const QJsonArray smalls = childrenOf(bigClasses(), QStringLiteral("pid"), request.queryValue(QStringLiteral("pid")),
                                             QStringLiteral("smallClasses"));
        return childrenOf(smalls, QStringLiteral("smallName"), request.queryValue(QStringLiteral("smallName")),
                          QStringLiteral("merTypes"));
    };

    // The paths as the app sends them: the first four with a leading "/", so the action is
    // recorded with it.
    action(QStringLiteral("/businessManage/getSSTEquipmentType"),
           [data](const Request &) { return data->value(QStringLiteral("equipmentTypes")).toArray(); });
    action(QStringLiteral("/mcc/getBigName"),
           [bigClasses](const Request &) { return only(bigClasses(), {QStringLiteral("bigName"), QStringLiteral("pid")}); });
    action(QStringLiteral("/mcc/getSmallName"), [bigClasses](const Request &request) {
        return only(childrenOf(bigClasses(), QStringLiteral("pid"), request.queryValue(QStringLiteral("pid")),
                               QStringLiteral("smallClasses")),
                    {QStringLiteral("smallName")});
    });
    action(QStringLiteral("/mcc/getMerType"), [merTypesOf](const Request &request) {
        return only(merTypesOf(request), {QStringLiteral("MccType"), QStringLiteral("Mcc")});
    });
    action(QStringLiteral("mcc/getMerCess"), [bigClasses](const Request &request) {
        const QString mcc = request.queryValue(QStringLiteral("mcc"));
        QJsonArray rates;
        for (const QJsonValue &big : bigClasses())
            for (const QJsonValue &small : big[QStringLiteral("smallClasses")].toArray())
                for (const QJsonValue &type : small[QStringLiteral("merTypes")].toArray())
                    if (type[QStringLiteral("Mcc")].toString() == mcc && rates.isEmpty())
                        for (const QJsonValue &rate : type[QStringLiteral("rates")].toArray())
                            rates.append(QJsonObject {{QStringLiteral("merComma"), rate}});
        return rates;
    });
    // "MerComma" with a capital M here, unlike the fee rates' "merComma".
    action(QStringLiteral("mcc/getMerOtherCess"), [data](const Request &) {
        QJsonArray rates;
        for (const QJsonValue &rate : data->value(QStringLiteral("otherCess")).toArray())
            rates.append(QJsonObject {{QStringLiteral("MerComma"), rate}});
        return rates;
    });
}

/*
 * Builds JSON payloads in the back end's merchant and TMS shapes for scripting SandboxServer. The
 * row builders (merchantRow, branch, app, tmsRow) return single records with fixed sample values
 * around the given fields. listAnswer and tmsAnswer wrap arrays of those rows in a status
 * envelope. changeBeanOf works the other way, pulling the change bean out of a recorded request's
 * body.
 */
#include "MerchantAnswers.h"

#include <QJsonDocument>

namespace MerchantAnswers {

SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status, const QString &text)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"modelMapList", rows}});
}

QJsonObject merchantRow(const QString &id, const QString &name, const QString &orgCode)
{
    return {{"merchantId", id},
            {"merchantNo", QString("8981100" + id.right(6))},
            {"name", name},
            {"orgCode", orgCode},
            {"tel", "010-62510001"},
            {"developingPerson", "张伟"},
            {"tempId", QString("C" + id)},
            {"address", "北京市海淀区中关村大街27号"},
            {"contactPerson", "周建国"}};
}

QJsonObject branch(const QString &name, int terminals)
{
    QJsonArray list;
    // Terminal ids are "110001" plus i zero-padded to two digits (11000101, 11000102, and so on).
    // Every third terminal gets the second state string, so four terminals give the states first,
    // first, second, first.
    for (int i = 1; i <= terminals; ++i)
        list.append(QJsonObject {{"terterModel", "新大陆 ME31"},
                                 {"terminalId", QString("110001%1").arg(i, 2, 10, QLatin1Char('0'))},
                                 {"state", i % 3 ? "正常" : "停用"}});
    return {{"briefName", name},          {"addr", "北京市海淀区知春路49号"},
            {"developingPerson", "张伟"}, {"developingSide", "BJ0231"},
            {"contactPerson", "陈丽"},    {"tel", "13911023456"},
            {"clientManager", "王芳"},    {"submerchantId", QString("S" + name)},
            {"terminalInfo", list}};
}

QJsonObject app(const QString &type, const QJsonValue &rate, const QJsonValue &least, const QJsonValue &most)
{
    // rate, least and most are passed through unchanged as any JSON value, number or text alike.
    return {{"apptypeName", type},
            {"depositBank", "招商银行"},
            {"subdepositBank", "招商银行北京分行营业部"},
            {"settlementaccntName", "北京华联便利店有限公司"},
            {"settlementaccntNo", "110902345610501"},
            {"fixedrate", rate},
            {"leastmoney", least},
            {"mostmoney", most}};
}

QJsonObject tmsRow(const QJsonValue &id, const QJsonValue &status, const QString &merchNo)
{
    return {{"id", id}, {"merchNo", merchNo}, {"termNo", "11000101"}, {"serialNo", "N7NL0031826"}, {"status", status}};
}

SandboxServer::ScriptedAnswer tmsAnswer(const QJsonArray &rows, int status, const QString &text)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"tmsList", rows}});
}

QJsonObject changeBeanOf(const SandboxServer::RecordedRequest &request)
{
    // A body that is not a JSON object, or one that lacks the key, yields an empty object rather
    // than failing.
    return QJsonDocument::fromJson(request.body).object().value("merchantBaseInfoChangeBean").toObject();
}

} // namespace MerchantAnswers

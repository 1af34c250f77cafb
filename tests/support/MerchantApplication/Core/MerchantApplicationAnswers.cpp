/*
 * Builds JSON answers in the back end's shapes for the merchant-application tests to script
 * SandboxServer with. Record builders fill fixed sample values around the given fields, and answer
 * builders wrap records in each action's envelope. The key names differ by action: merList,
 * jsonData, and a lower-case statusinfo for the progress answer. choiceList and applicationsAnswer
 * go through SandboxServer::envelope rather than writing the envelope themselves. dropped returns
 * an answer that closes the connection without a reply.
 */
#include "MerchantApplicationAnswers.h"

namespace MerchantApplicationAnswers {

QJsonObject merchant(const QString &id, const QString &name)
{
    return {{"merchantProtocolId", id},
            {"merchantName", name},
            {"CollectTime", "2025-03-04"},
            {"merchantAdress", "北京市海淀区中关村大街27号"}};
}

SandboxServer::ScriptedAnswer searchAnswer(const QJsonValue &status, const QString &text, const QJsonArray &rows)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"merList", rows}});
}

QJsonObject progressRecord(const QString &installed, const QString &total, const QString &name)
{
    QJsonArray protocolNodes;
    // Each record carries three protocol nodes that differ only in person, plus a single task
    // node.
    for (const char *person : {"张伟", "赵倩", "刘晓东"})
        protocolNodes.append(QJsonObject {{"person", person}, {"time", "2025-03-04 14:30:00"},
                                          {"schedule", "审核"}, {"descr", "同意"}});
    return {{"merchantStatus", "装机中"},
            {"merchantName", name},
            {"terminalInstalled", installed},
            {"terminalTotal", total},
            {"protocolNodes", protocolNodes},
            {"taskNodes", QJsonArray {QJsonObject {{"submerName", "中关村大街店"}, {"taskNo", "GD2025030021"}}}}};
}

SandboxServer::ScriptedAnswer progressAnswer(const QJsonValue &status, const QJsonArray &records)
{
    // Here the text key is "statusinfo", unlike the "statusInfo" of the other answers, and its
    // message is fixed.
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusinfo", "查询成功"}, {"jsonData", records}});
}

QJsonObject templateEntry(const QJsonValue &actionId, const QString &name)
{
    return {{"actionId", actionId}, {"actionName", name}, {"templetVersion", "4"}};
}

SandboxServer::ScriptedAnswer templateAnswer(const QJsonArray &entries)
{
    return SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", "模板加载成功"}, {"jsonData", entries}});
}

SandboxServer::ScriptedAnswer choiceList(const QString &key, const QStringList &names, int status)
{
    QJsonArray list;
    for (const QString &name : names)
        list.append(QJsonObject {{key, name}});
    // Each name becomes its own one-key object, so choiceList("k", {"a","b"}) lists {"k":"a"} and
    // {"k":"b"}.
    return SandboxServer::json(SandboxServer::envelope(status, QStringLiteral("查询成功"), list));
}

QByteArray applicationsAnswer(int status, const QString &text, const QStringList &ids)
{
    QJsonArray listed;
    for (const QString &id : ids)
        listed.append(QJsonObject {{"id", id}});
    // Returns raw bytes, not a ScriptedAnswer. The data array is empty, and the ids are passed as
    // the envelope's fourth argument under merChantList, one {"id": id} object each.
    return SandboxServer::envelope(status, text, QJsonArray {}, {{"merChantList", listed}});
}

SandboxServer::ScriptedAnswer dropped()
{
    SandboxServer::ScriptedAnswer answer;
    // Only dropConnection is set; every other field keeps its default.
    answer.dropConnection = true;
    return answer;
}

} // namespace MerchantApplicationAnswers

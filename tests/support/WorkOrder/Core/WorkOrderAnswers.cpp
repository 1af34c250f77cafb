#include "WorkOrderAnswers.h"

namespace WorkOrderAnswers {

QJsonObject element(const QString &type, const QJsonValue &id, const QString &label, const QJsonValue &defaultValue)
{
    QJsonObject body {{"id", id}, {"lable", label}};
    if (!defaultValue.isUndefined())
        body.insert("defaultv", defaultValue);
    return {{"type", type}, {"element", body}};
}

QJsonObject elementsAnswer(const QJsonArray &elements)
{
    return {{"status", 1}, {"statusInfo", "查询成功"}, {"jsonData", elements}};
}

QJsonObject textFormAnswer()
{
    return elementsAnswer({element("textfield", 1, "序列号"), element("textarea", 2, "说明")});
}

QJsonObject group(const QString &id, const QString &name)
{
    return {{"groupId", id}, {"groupName", name}};
}

SandboxServer::ScriptedAnswer groupAnswer(const QJsonArray &groups)
{
    return SandboxServer::json(QJsonObject {{"status", 1}, {"groupList", groups}});
}

SandboxServer::ScriptedAnswer statusAnswer(int status, const QString &text)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}});
}

QJsonObject lookupTerminal(const QString &no, const QString &model)
{
    return {{"terminalNo", no}, {"terminalId", QString("I" + no)}, {"terTermodel", model}};
}

QJsonObject lookupMerchant(const QString &name, const QJsonArray &subbranches)
{
    return {{"merchantName", name},
            {"contactperson", "周建国"},
            {"mobtel", QJsonValue::Null},
            {"merchantId", "M1"},
            {"sumberList", subbranches}};
}

SandboxServer::ScriptedAnswer merchantLookupAnswer(const QJsonArray &merchants, const QString &text, int delayMs)
{
    auto answer = SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", text}, {"merchantList", merchants}});
    answer.delayMs = delayMs;
    return answer;
}

SandboxServer::ScriptedAnswer taskTypesAnswer(const QJsonArray &types, int delayMs)
{
    auto answer = SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", "类型查询成功"}, {"typeList", types}});
    answer.delayMs = delayMs;
    return answer;
}

SandboxServer::ScriptedAnswer infoTypeAnswer()
{
    return SandboxServer::json(
        QJsonObject {{"status", 1},
                     {"statusInfo", "查询成功"},
                     {"questionlist", QJsonArray {QJsonObject {{"name", "临时工单照片"}, {"value", 6}}}}});
}

} // namespace WorkOrderAnswers

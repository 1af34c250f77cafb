/*
 * Builds the JSON bodies that scripted back-end answers carry for work-order requests: element
 * wraps one form field under type and element, elementsAnswer puts elements under jsonData with
 * status 1, and the group and status helpers wrap their objects with SandboxServer::json.
 */
#include "WorkOrderAnswers.h"

namespace WorkOrderAnswers {

QJsonObject element(const QString &type, const QJsonValue &id, const QString &label, const QJsonValue &defaultValue)
{
    QJsonObject body {{"id", id}, {"lable", label}};
    // Only an undefined default is left out; a null default is still sent as "defaultv".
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

} // namespace WorkOrderAnswers

/*
 * Builds JSON bodies and scripted sandbox answers for the work-order actions, using the field
 * names the back end uses. The row, step, element, group and lookup builders make single records,
 * and the answer builders wrap them with a status and text through SandboxServer::json; some also
 * set delayMs on the answer. Field spellings differ between actions, such as "statusInfo" against
 * "statusinfo", and "lable".
 */
#include "WorkOrderAnswers.h"

namespace WorkOrderAnswers {

// Every row carries the same user, contact, address and start date; only id, state and merchant
// vary. statusInfo follows state: "1", "2" and "3" each have their own label, and any other state,
// e.g. "4" or "", gets "退回".
QJsonObject row(const QString &id, const QString &state, const QString &merchantName)
{
    return QJsonObject {{"id", id},
                        {"userId", "10231"},
                        {"taskState", state},
                        {"statusInfo",
                         state == "1"       ? "待办"
                             : state == "2" ? "办理中"
                             : state == "3" ? "已办"
                                            : "退回"},
                        {"merchantName", merchantName},
                        {"taskTypeName", "装机"},
                        {"contactPerson", "周建国"},
                        {"contactMobile", "13811012345"},
                        {"submerAddress", "海淀区中关村大街27号"},
                        {"startDate", "2025-03-05 09:30:00"}};
}

SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status, const QString &text)
{
    // status and text go in under "statusInfo", whereas the detail and template answers use
    // "statusinfo".
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}, {"taskList", rows}});
}

SandboxServer::ScriptedAnswer detailAnswer(const QJsonObject &record)
{
    // The single record is wrapped in a one-element jsonData array, with status fixed at 1.
    return SandboxServer::json(
        QJsonObject {{"status", 1}, {"statusinfo", "查询成功"}, {"jsonData", QJsonArray {record}}});
}

QJsonObject demoTask(const QString &id)
{
    // Returns the first task with that id in the sandbox file workorders.json, or an empty object
    // when none matches or there is no tasks array.
    for (const QJsonValue &task : SandboxServer::dataFile("workorders.json").object().value("tasks").toArray())
        if (task.toObject().value("id").toString() == id)
            return task.toObject();
    return {};
}

QJsonObject step(int code, const QString &name)
{
    // The code is written as text, e.g. step(3) gives {"actionId": "3", "actionName": "步骤3"}. An
    // empty name takes that default.
    return {{"actionId", QString::number(code)}, {"actionName", name.isEmpty() ? QString("步骤%1").arg(code) : name}};
}

QJsonArray steps(const QList<int> &codes)
{
    QJsonArray out;
    // Each code gets its default name, in the order given.
    for (int code : codes)
        out.append(step(code));
    return out;
}

SandboxServer::ScriptedAnswer templateAnswer(const QJsonArray &taskList, int status, const QString &text)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusinfo", text}, {"taskList", taskList}});
}

QJsonObject documents()
{
    // A fixed answer, the same whichever work order is asked about.
    return {
        {"status", 1},
        {"statusInfo", "查询成功"},
        {"documentList",
         QJsonArray {QJsonObject {
                         {"documentTypeId", "101"}, {"documentTypeName", "门头照片"}, {"branchDocumentTypeId", "B101"}},
                     QJsonObject {{"documentTypeId", "102"},
                                  {"documentTypeName", "终端安装照片"},
                                  {"branchDocumentTypeId", "B102"}}}}};
}

QJsonObject faults(const QStringList &reasons, const QStringList &types)
{
    // Ids are 1-based positions written as text, and each list is numbered on its own: reasons
    // {"a", "b"} get ids "1" and "2", and the types start again at "1".
    auto list = [](const QStringList &names) {
        QJsonArray out;
        for (int i = 0; i < names.size(); ++i)
            out.append(QJsonObject {{"id", QString::number(i + 1)}, {"name", names.at(i)}});
        return out;
    };
    return {{"status", 1}, {"statusInfo", "查询成功"}, {"faultReasons", list(reasons)}, {"faultTypes", list(types)}};
}

QJsonObject element(const QString &type, const QJsonValue &id, const QString &label, const QJsonValue &defaultValue)
{
    // The label goes under "lable", the back end's spelling.
    QJsonObject body {{"id", id}, {"lable", label}};
    // Only an undefined defaultValue, which is the default argument, leaves "defaultv" out. A null
    // QJsonValue is written as null.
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
    // The ids 1 and 2 are JSON numbers here, not text.
    return elementsAnswer({element("textfield", 1, "序列号"), element("textarea", 2, "说明")});
}

QJsonObject group(const QString &id, const QString &name)
{
    return {{"groupId", id}, {"groupName", name}};
}

SandboxServer::ScriptedAnswer groupAnswer(const QJsonArray &groups)
{
    // This answer has no statusInfo key, only status and the groups.
    return SandboxServer::json(QJsonObject {{"status", 1}, {"groupList", groups}});
}

SandboxServer::ScriptedAnswer statusAnswer(int status, const QString &text)
{
    return SandboxServer::json(QJsonObject {{"status", status}, {"statusInfo", text}});
}

QJsonObject lookupTerminal(const QString &no, const QString &model)
{
    // terminalId is the number with "I" in front, e.g. "13300010" gives "I13300010".
    return {{"terminalNo", no}, {"terminalId", QString("I" + no)}, {"terTermodel", model}};
}

QJsonObject lookupMerchant(const QString &name, const QJsonArray &subbranches)
{
    // mobtel is JSON null and merchantId is "M1", whatever the name.
    return {{"merchantName", name},
            {"contactperson", "周建国"},
            {"mobtel", QJsonValue::Null},
            {"merchantId", "M1"},
            {"sumberList", subbranches}};
}

SandboxServer::ScriptedAnswer merchantLookupAnswer(const QJsonArray &merchants, const QString &text, int delayMs)
{
    auto answer = SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", text}, {"merchantList", merchants}});
    // The delay is carried on the scripted answer, not in the JSON body.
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
    // One info type, with value 6 as a JSON number.
    return SandboxServer::json(
        QJsonObject {{"status", 1},
                     {"statusInfo", "查询成功"},
                     {"questionlist", QJsonArray {QJsonObject {{"name", "临时工单照片"}, {"value", 6}}}}});
}

} // namespace WorkOrderAnswers

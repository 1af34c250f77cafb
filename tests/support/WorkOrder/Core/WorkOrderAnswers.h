#pragma once

// The work-order actions of the back end and their answers in the back end's own shapes, one
// builder per action, for the tests to script a particular record with.
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace WorkOrderAnswers {

// The actions' paths, as the app asks for them.
inline const QString ListAction = QStringLiteral("taskManage/getTaskEssentialsInfo");
inline const QString ReturnedListAction = QStringLiteral("taskManage/getRejectTaskEssentialsInfo");
inline const QString DetailAction = QStringLiteral("taskManage/getTaskInfo");
inline const QString ReceiveAction = QStringLiteral("taskManage/taskChanage");
inline const QString GroupAction = QStringLiteral("taskManage/getGroup");
inline const QString DeleteAction = QStringLiteral("taskManage/deleteTask");
inline const QString TemplateAction = QStringLiteral("taskManage/getTaskTemplet");
inline const QString DocumentAction = QStringLiteral("taskManage/getTaskDocument");
inline const QString DefineAction = QStringLiteral("taskManage/getEleInfo");
inline const QString FaultAction = QStringLiteral("taskManage/initFaultInfo");
inline const QString SubmitAction = QStringLiteral("taskManage/saveOrUpdateTaskInfo");

// A list row of the back end's shape.
QJsonObject row(const QString &id, const QString &state, const QString &merchantName = "测试商户");
// The list query's answer: "status", "statusInfo" and "taskList".
SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status = 1, const QString &text = "查询成功");
// The detail's answer with one record, text under "statusinfo".
SandboxServer::ScriptedAnswer detailAnswer(const QJsonObject &record);
// A work order of sandbox/data/workorders.json, as a list row would carry it.
QJsonObject demoTask(const QString &id);

// A step of the template: {"actionId", "actionName"}; the back end writes the code as text.
QJsonObject step(int code, const QString &name = QString());
QJsonArray steps(const QList<int> &codes);
// The template's answer, its text under "statusinfo".
SandboxServer::ScriptedAnswer templateAnswer(const QJsonArray &taskList, int status = 1,
                                             const QString &text = "模板加载成功");
// The photograph template's answer: two document types, 101 "门头照片" and 102 "终端安装照片".
QJsonObject documents();
// The fault lists' answer with these names.
QJsonObject faults(const QStringList &reasons, const QStringList &types);

// One element of the server-defined form: {"type", "element": {"id", "lable"[, "defaultv"]}}; the
// back end spells the label "lable". A null defaultValue leaves "defaultv" out.
QJsonObject element(const QString &type, const QJsonValue &id, const QString &label,
                    const QJsonValue &defaultValue = QJsonValue::Undefined);

// The form's answer ("taskManage/getEleInfo"): its elements under "jsonData".
QJsonObject elementsAnswer(const QJsonArray &elements);
// The form most perform tests need: a text field "序列号" (id 1) and a text area "说明" (id 2).
QJsonObject textFormAnswer();

// A group of the search's group list, and the list's answer ("groupList", no text).
QJsonObject group(const QString &id, const QString &name);
SandboxServer::ScriptedAnswer groupAnswer(const QJsonArray &groups);

// The answer of an action that carries nothing but its outcome (delete, receive).
SandboxServer::ScriptedAnswer statusAnswer(int status, const QString &text);

// The temporary work order's merchant lookup ("businessManage/getMerchantInfo"): a terminal of a
// sub-branch's "terminalList", a merchant with its sub-branches under "sumberList" (its mobile
// null, as the back end sends it when none is known), and the answer with the merchants under
// "merchantList", after delayMs.
QJsonObject lookupTerminal(const QString &no, const QString &model);
QJsonObject lookupMerchant(const QString &name, const QJsonArray &subbranches);
SandboxServer::ScriptedAnswer merchantLookupAnswer(const QJsonArray &merchants, const QString &text = "商户查询成功",
                                                   int delayMs = 0);
// The temporary work order's types ("taskManage/getOccasionalTaskType"): "typeList", after delayMs.
SandboxServer::ScriptedAnswer taskTypesAnswer(const QJsonArray &types, int delayMs = 0);
// The photographs' info types ("questionlist"): the temporary work order's one, 6.
SandboxServer::ScriptedAnswer infoTypeAnswer();

} // namespace WorkOrderAnswers

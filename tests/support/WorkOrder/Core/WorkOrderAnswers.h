#pragma once

// The work-order actions of the back end and their answers in the back end's own shapes, one
// builder per action, for the screen tests to script a particular record with. The list, detail,
// template, photograph-template and fault answers are WorkOrderTests' and TaskPerformTests'
// (listAnswer, detailAnswer, row, templateAnswer, documents, faults); the rest are here.
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace WorkOrderAnswers {

// The actions' paths, as the app asks for them.
inline const QString ListAction = QStringLiteral("taskManage/getTaskEssentialsInfo");
inline const QString ReturnedListAction = QStringLiteral("taskManage/getRejectTaskEssentialsInfo");
inline const QString DetailAction = QStringLiteral("taskManage/getTaskInfo");
inline const QString ReceiveAction = QStringLiteral("taskManage/taskChanage");
inline const QString GroupAction = QStringLiteral("taskManage/getGroup");
inline const QString DeleteAction = QStringLiteral("taskManage/deleteTask");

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

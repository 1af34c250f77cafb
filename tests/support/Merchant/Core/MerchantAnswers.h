#pragma once

// The merchant and terminal-management actions of the back end and their answers in the back
// end's own shapes, one builder per action, for the screen tests to script a particular record
// with. The actions that carry nothing but their outcome (saving and retransmitting a TMS
// request) answer SandboxServer::statusAnswer.
#include "RegionAnswers.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace MerchantAnswers {

// The actions' paths, as the app asks for them.
inline const QString SearchAction = QStringLiteral("businessManage/getStockMerchantInfo");
inline const QString BranchAction = QStringLiteral("businessManage/getStockMerchantSubmerInfo");
inline const QString AppAction = QStringLiteral("businessManage/getStockMerchantMultAppInfo");
inline const QString TmsListAction = QStringLiteral("taskManage/getTMS");
inline const QString TmsRetransmitAction = QStringLiteral("taskManage/updateTMS");
inline const QString TmsSaveAction = QStringLiteral("taskManage/saveTMS");
inline const QString ChangeMaterialAction = QStringLiteral("/businessManage/saveMerchantInfoBaseChange");

// The region lists, as every subsystem's tests have them (a branch's change of material).
using namespace RegionAnswers;

// The answer of the merchant search, the branches and the applications: "status", "statusInfo"
// and "modelMapList".
SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int status = 1, const QString &text = "查询成功");

// A merchant row of the search's answer.
QJsonObject merchantRow(const QString &id, const QString &name, const QString &orgCode = "1100");

// A branch with n terminals.
QJsonObject branch(const QString &name, int terminals);

// An application of the merchant: its type, the settlement account and the rate with its bounds.
QJsonObject app(const QString &type, const QJsonValue &rate, const QJsonValue &least, const QJsonValue &most);

// A TMS request of the list, and the list's answer ("tmsList").
QJsonObject tmsRow(const QJsonValue &id, const QJsonValue &status, const QString &merchNo = "898110054110001");
SandboxServer::ScriptedAnswer tmsAnswer(const QJsonArray &rows, int status = 1, const QString &text = "查询成功");

// The change of material a request of ChangeMaterialAction carried ("merchantBaseInfoChangeBean").
QJsonObject changeBeanOf(const SandboxServer::RecordedRequest &request);

} // namespace MerchantAnswers

#pragma once

// The merchant-application actions of the back end and their answers in the back end's own
// shapes, one builder per action, for the tests to script a particular record with: the progress
// lookup's search and progress, the region lists, the collection form's template, the application
// section's choice lists and the bulk upload's actions.
#include "RegionAnswers.h"
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace MerchantApplicationAnswers {

// The actions' paths, as the app asks for them.
inline const QString ScheduleSearchAction = QStringLiteral("taskManage/getMerchantInfo");
inline const QString ProgressAction = QStringLiteral("merchant/getScheduleStatus");
inline const QString TemplateAction = QStringLiteral("businessManage/initBusinessIndex");
inline const QString DocumentsAction = QStringLiteral("businessManage/getMerDocument");
inline const QString EquipmentAction = QStringLiteral("/businessManage/getSSTEquipmentType");
inline const QString BigAction = QStringLiteral("/mcc/getBigName");
inline const QString SmallAction = QStringLiteral("/mcc/getSmallName");
inline const QString MerTypeAction = QStringLiteral("/mcc/getMerType");
inline const QString CessAction = QStringLiteral("mcc/getMerCess");
inline const QString OtherCessAction = QStringLiteral("mcc/getMerOtherCess");
// The bulk upload's stages: the applications' texts, the photographs, their registration.
inline const QString TextAction = QStringLiteral("/businessManage/saveOrUpdateMerchantInfo");
inline const QString UploadAction = QStringLiteral("uploadProcess.action");
inline const QString RegistrationAction = QStringLiteral("personel/getupdatePicInfo");

// An application the progress search found, and the search's answer ("merList"); the status as
// the back end sent it (number or text).
QJsonObject merchant(const QString &id, const QString &name);
SandboxServer::ScriptedAnswer searchAnswer(const QJsonValue &status, const QString &text, const QJsonArray &rows);

// A record of the progress: installed of total terminals, three protocol nodes and one task node.
QJsonObject progressRecord(const QString &installed, const QString &total, const QString &name = "北京华联便利店");
// The progress's answer: its records under "jsonData", the text under "statusinfo".
SandboxServer::ScriptedAnswer progressAnswer(const QJsonValue &status, const QJsonArray &records);

// The region lists, as every subsystem's tests have them.
using namespace RegionAnswers;

// An entry of the collection form's template (its id as the back end sent it, number or text),
// and the template's answer: the entries under "jsonData".
QJsonObject templateEntry(const QJsonValue &actionId, const QString &name);
SandboxServer::ScriptedAnswer templateAnswer(const QJsonArray &entries);

// A choice list of the application section: one entry per name under key, the status given.
SandboxServer::ScriptedAnswer choiceList(const QString &key, const QStringList &names, int status = 1);

// The answer of the applications' texts (TextAction): the status and text, and the applications it
// names by id under "merChantList" (those it took, or those it refused).
QByteArray applicationsAnswer(int status, const QString &text, const QStringList &ids);

// No answer at all: the connection closes before one.
SandboxServer::ScriptedAnswer dropped();

} // namespace MerchantApplicationAnswers

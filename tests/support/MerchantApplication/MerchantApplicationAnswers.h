#pragma once

// The merchant-application actions of the back end and their answers in the back end's own
// shapes, one builder per action, for the tests to script a particular record with: the progress
// lookup's search and progress, and the region lists.
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace MerchantApplicationAnswers {

// The actions' paths, as the app asks for them.
inline const QString ScheduleSearchAction = QStringLiteral("taskManage/getMerchantInfo");
inline const QString ProgressAction = QStringLiteral("merchant/getScheduleStatus");
inline const QString ProvinceAction = QStringLiteral("region/getProvinceInfo");
inline const QString CityAction = QStringLiteral("region/getCityInfo");
inline const QString CountyAction = QStringLiteral("region/getCountyInfo");

// An application the progress search found, and the search's answer ("merList"); the status as
// the back end sent it (number or text).
QJsonObject merchant(const QString &id, const QString &name);
SandboxServer::ScriptedAnswer searchAnswer(const QJsonValue &status, const QString &text, const QJsonArray &rows);

// A record of the progress: installed of total terminals, three protocol nodes and one task node.
QJsonObject progressRecord(const QString &installed, const QString &total, const QString &name = "北京华联便利店");
// The progress's answer: its records under "jsonData", the text under "statusinfo".
SandboxServer::ScriptedAnswer progressAnswer(const QJsonValue &status, const QJsonArray &records);

// A province of the list, and the province list's answer ("provinceList").
QJsonObject province(const QString &name, const QString &code);
SandboxServer::ScriptedAnswer provinces(const QJsonArray &list);

} // namespace MerchantApplicationAnswers

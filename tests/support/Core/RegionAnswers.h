#pragma once

// The region lists of the back end (province, city, county) and their answers in its own shapes,
// for every subsystem's tests that fill an address from them.
#include "SandboxServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace RegionAnswers {

inline const QString ProvinceAction = QStringLiteral("region/getProvinceInfo");
inline const QString CityAction = QStringLiteral("region/getCityInfo");
inline const QString CountyAction = QStringLiteral("region/getCountyInfo");

// A province of the list, and the province list's answer ("provinceList").
QJsonObject province(const QString &name, const QString &code);
SandboxServer::ScriptedAnswer provinces(const QJsonArray &list);

} // namespace RegionAnswers

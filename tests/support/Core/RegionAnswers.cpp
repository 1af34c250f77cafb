/*
 * Builds the back end's province-list answers for tests: province() makes one entry, and
 * provinces() wraps such entries in the status envelope that the sandbox serves as JSON.
 */
#include "RegionAnswers.h"

namespace RegionAnswers {

QJsonObject province(const QString &name, const QString &code)
{
    return {{QStringLiteral("provinceName"), name}, {QStringLiteral("provinceCode"), code}};
}

SandboxServer::ScriptedAnswer provinces(const QJsonArray &list)
{
    return SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                            {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                                            {QStringLiteral("provinceList"), list}});
}

} // namespace RegionAnswers

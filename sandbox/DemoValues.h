#pragma once

#include "SandboxServer.h"

#include <QJsonObject>
#include <QString>

// What the demo's actions share in reading the records they keep and in answering.
namespace DemoValues {

// A record's text value; empty where the key is missing or not a text.
inline QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The answer as the back end writes it: only the keys it sends, no envelope added.
inline SandboxServer::ScriptedAnswer answer(const QJsonObject &object)
{
    return SandboxServer::json(object);
}

} // namespace DemoValues

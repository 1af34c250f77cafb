#pragma once

// JSON written into a test as text, read as the values the code under test takes. Tests bring
// these in with a using-declaration, which several tests compiled in one unit may each repeat.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

namespace JsonText {

// The array the text holds.
inline QVariantList json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    Q_ASSERT(document.isArray());
    return document.array().toVariantList();
}

// The object the text holds.
inline QVariantMap object(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    Q_ASSERT(document.isObject());
    return document.object().toVariantMap();
}

} // namespace JsonText

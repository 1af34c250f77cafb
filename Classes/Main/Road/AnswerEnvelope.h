#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>

// The back end's answer: {"status": 1, "statusInfo": "...", "jsonData": [...]}. Every screen
// decodes it the same way: status 1 succeeded, -1 means the sign-in has expired, anything else
// is shown. An answer that is not a JSON object, or has no status, reads status 0.
class AnswerEnvelope
{
public:
    static constexpr int StatusSuccess = 1;
    static constexpr int StatusExpired = -1;

    static AnswerEnvelope decode(const QString &responseString);

    bool isObject() const { return m_isObject; }
    const QJsonObject &object() const { return m_object; }
    int status() const { return m_status; }
    // The answer states a status at all (a whole number, or numeric text).
    bool hasStatus() const { return m_hasStatus; }
    bool succeeded() const { return m_status == StatusSuccess; }
    bool expired() const { return m_status == StatusExpired; }

    // The text to show. Most actions spell the key "statusInfo"; a few "statusinfo". Null when the
    // answer carries none.
    QString statusInfo(const QString &key = QStringLiteral("statusInfo")) const;
    // What to show when the answer gets the user nowhere: the server's text for a failure it
    // stated (a status other than 1), otherwise fallback. The text of a status-1 answer, or of
    // one without a readable status, may well say "登录成功" while nothing succeeded.
    QString failureText(const QString &fallback, const QString &key = QStringLiteral("statusInfo")) const;

    QJsonValue value(const QString &key) const { return m_object.value(key); }
    QJsonValue jsonData() const { return m_object.value(QStringLiteral("jsonData")); }
    QJsonArray list(const QString &key = QStringLiteral("jsonData")) const;
    // The first element of a list as a record; empty when there is none.
    QVariantMap firstRecord(const QString &key = QStringLiteral("jsonData")) const;

    // "status" as a whole number or as numeric text ("-1"); anything else reads 0.
    static int statusOf(const QJsonValue &value) { return readStatus(value).value_or(0); }
    // The same, with nothing for a value that states no status.
    static std::optional<int> readStatus(const QJsonValue &value);
    // A record's value as a text to show or send: texts as they are, numbers without a decimal
    // tail (30001, not 30001.0 or 3e4), anything else (null, lists, records) as the empty text.
    static QString textOf(const QVariant &value);
    // A copy of a record with its nulls replaced by empty texts, inside nested records and lists
    // too: the user defaults cannot carry a null at any depth and would refuse the whole record.
    static QVariantMap replacingNulls(const QVariantMap &record);

private:
    bool m_isObject = false;
    QJsonObject m_object;
    int m_status = 0;
    bool m_hasStatus = false;
};

#pragma once

#include <QJsonArray>
#include <QJsonDocument>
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
    // What the user reads when a request got nowhere and the server said nothing usable.
    static QString requestFailedText() { return QStringLiteral("请求出错"); }
    // The failure text of a request that never left (no network, host not found, refused): the
    // back end has nothing of it, and the next try sends it once.
    static QString notSentText() { return QStringLiteral("请求出错：未能连接后台，未发出。请检查网络后重试"); }

    // unstatedText: what statusInfo() shows for an answer that states no status.
    static AnswerEnvelope decode(const QString &responseString, const QString &unstatedText = requestFailedText());
    // The same from an answer already parsed (BaseRequest::responseJson).
    static AnswerEnvelope decode(const QJsonDocument &answer, const QString &unstatedText = requestFailedText());

    bool isObject() const { return m_isObject; }
    const QJsonObject &object() const { return m_object; }
    int status() const { return m_status; }
    // The answer states a status at all (a whole number, or numeric text).
    bool hasStatus() const { return m_hasStatus; }
    bool succeeded() const { return m_status == StatusSuccess; }
    bool expired() const { return m_status == StatusExpired; }

    // The text to show. Most actions spell the key "statusInfo"; a few "statusinfo". An answer
    // without a readable status (missing, null, not a number) has no outcome to tell: its text may
    // say "提交成功" of a submission that was not taken, so it shows the failure text given to
    // decode instead, and so does a refusal that carries no text. A success may have none (null).
    QString statusInfo(const QString &key = QStringLiteral("statusInfo")) const;
    // The same answer, taken as a success by a screen whose action answers a list without a
    // status: its own text is what happened.
    AnswerEnvelope acceptedWithoutStatus() const;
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
    // A record's value as a text to show or send: texts as they are, numbers in plain decimal form
    // (30001, not 30001.0 or 3e4; 0.0000001, not 1e-07; 0.3, not 0.30000000000000004), anything
    // else (null, lists, records, a number that is not finite) as the empty text.
    static QString textOf(const QVariant &value);
    // A copy of a record with its nulls replaced by empty texts, inside nested records and lists
    // too: the user defaults cannot carry a null at any depth and would refuse the whole record.
    static QVariantMap replacingNulls(const QVariantMap &record);

private:
    QString serverText(const QString &key) const;

    bool m_isObject = false;
    QString m_unstatedText;
    QJsonObject m_object;
    int m_status = 0;
    bool m_hasStatus = false;
};

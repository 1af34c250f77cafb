#pragma once

// What came back for a request a test sent the test servers itself, with QNetworkAccessManager,
// as the app's own requests would.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

namespace HttpReply {

struct Answer
{
    bool finished = false; // within the time given
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// What reply brought once it has finished, or what it had after timeoutMs; the reply goes.
inline Answer finish(QNetworkReply *reply, int timeoutMs = 5000)
{
    Answer answer;
    answer.finished = reply->isFinished() || QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs);
    answer.error = reply->error();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    if (reply->isOpen())
        answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

} // namespace HttpReply

#pragma once

#include "DemoState.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;
class SandboxEndpoint;

// The stand-in for the app's outside systems: the back end (JSON actions under "/padServer/"),
// the upload server (plain and mutual TLS) and the picture service, each on a port of its own.
// Tests start it in-process and script its answers; the demo executable serves the demo data.
//
// Every request, on every service, is recorded exactly as it came over the wire. An answer is
// chosen, in order, by the script for the request's action, by the service's own handling
// (uploads, pictures), by an action registered for it (the demo back end), and otherwise is a 404.
class SandboxServer : public QObject
{
    Q_OBJECT

public:
    enum class Service { Backend, Upload, UploadTls, Picture };
    Q_ENUM(Service)

    struct RecordedRequest
    {
        QByteArray method;
        // Path and query exactly as sent: "/padServer/personel/getOrgInfo?", "/padServer//x?a=1&".
        QString target;
        // The path after "/padServer/" ("personel/getOrgInfo"; "/x" for a double slash). Outside
        // that prefix (upload server, picture service): the path after its leading "/".
        QString action;
        // The raw text after the first "?", percent-escapes kept; empty when there is none.
        QString query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Service service = Service::Backend;

        // The first value of key in the query, percent-decoded as UTF-8 ("+" stays "+"); a null
        // string when the key is absent.
        QString queryValue(const QString &key) const;
        bool hasQueryKey(const QString &key) const;
        // The first header of that name, compared case-insensitively.
        QByteArray header(const QByteArray &name) const;
    };

    struct ScriptedAnswer
    {
        int status = 200;
        QByteArray contentType = "application/json;charset=UTF-8";
        QByteArray body;
        int delayMs = 0;
        // The request is held open without an answer until the server is destroyed (or the
        // client gives up), for time-outs.
        bool neverAnswer = false;
        // The connection is closed without an answer, as a server that falls over does.
        bool dropConnection = false;
    };

    // One file (or form field) of a multipart upload that the upload server accepted.
    struct Upload
    {
        QString fieldName;
        QString fileName; // empty for a plain form field
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> partHeaders;
        QByteArray data;
        QString query; // raw query of the upload request
        QString storedPath; // the "filePath" the reply gave for it; empty for form fields
        bool tls = false;
    };

    using ActionHandler = std::function<ScriptedAnswer(const RecordedRequest &)>;

    explicit SandboxServer(QObject *parent = nullptr);
    ~SandboxServer() override;

    // The back end. listen() binds the given address only (127.0.0.1 by default); port 0 picks a
    // free one.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>/padServer/"

    // The picture service: GET "image/showImg/dmname/<user name>" below pictureUrl().
    bool listenPicture(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 picturePort() const;
    QString pictureUrl() const; // "http://127.0.0.1:<port>/"
    // The text the user's QR code encodes; users without one get a 404. The demo data adds its users.
    void setPictureText(const QString &userName, const QString &text);
    void removePictureText(const QString &userName);

    // The upload server over plain HTTP and over TLS. The TLS server requires a client certificate
    // signed by the CA in certDir ("ca.pem"; its own identity is "server.pem"/"server.key", as
    // scripts/make-test-certs makes them).
    bool listenUpload(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    bool listenUploadTls(const QString &certDir, const QHostAddress &address = QHostAddress::LocalHost,
                         quint16 port = 0);
    quint16 uploadPort() const;
    quint16 uploadTlsPort() const;
    QString uploadUrl() const; // "http://127.0.0.1:<port>", or empty when not listening
    QString uploadTlsUrl() const; // "https://127.0.0.1:<port>", or empty when not listening
    QList<Upload> uploads() const { return m_uploads; }
    void clearUploads() { m_uploads.clear(); }
    // TLS connections refused during the handshake (no or an untrusted client certificate, or a
    // client that broke it off), and why, in arrival order.
    int tlsRejections() const { return int(m_tlsRejectionReasons.size()); }
    QStringList tlsRejectionReasons() const { return m_tlsRejectionReasons; }
    // TLS connections that began the handshake, and those that completed it.
    int tlsHandshakesStarted() const { return m_tlsHandshakesStarted; }
    int tlsHandshakesCompleted() const { return m_tlsHandshakesCompleted; }

    // The test certificates of a folder as scripts/make-test-certs makes them, all present.
    static bool certificatesComplete(const QString &certDir);
    // The password of their PKCS#12 files ($FIELDPAD_CERT_PASSWORD, "sandbox" by default).
    static QString certificatePassword();
    // What the app's config.json needs to talk to this sandbox: "baseUrl", "pictureUrl", the map
    // tiles it draws ("mapTileUrl", "mapApiKey"; see MapTiles.h) and, with a certificate folder,
    // "uploadCaFile", "clientCertFile" and "clientCertPassword".
    QJsonObject appConfig(const QString &certDir = {}) const;

    // Why the last listen call failed.
    QString errorString() const { return m_error; }

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString &action) const;
    void clearRequests() { m_requests.clear(); }
    // Answers held back: delayed ones not yet sent, and those never to be sent while their
    // client stays connected.
    int heldAnswers() const { return int(m_pending.size()); }

    // A scripted answer stays until replaced; a sequence gives one answer per request and repeats
    // its last. Scripts apply on every service (a script for "uploadProcess.action" makes the
    // upload server fail, one for "image/showImg/dmname/x" the picture service).
    void script(const QString &action, const ScriptedAnswer &answer);
    void scriptSequence(const QString &action, const QList<ScriptedAnswer> &answers);
    void clearScript(const QString &action);
    void clearScripts();

    // {"status": status, "statusInfo": statusInfo, "jsonData": jsonData, ...extra} as compact JSON.
    // status is written as it is given: an int as a number, a string as text ("-1").
    static QByteArray envelope(const QVariant &status, const QString &statusInfo,
                               const QJsonValue &jsonData = QJsonArray {}, const QJsonObject &extra = {});
    static ScriptedAnswer json(const QByteArray &body, int status = 200);
    static ScriptedAnswer json(const QJsonObject &object, int status = 200);
    // {"status": status, textKey: text} alone, as the work-order actions answer a refusal or a done.
    static ScriptedAnswer statusAnswer(int status, const QString &text,
                                       const QString &textKey = QStringLiteral("statusInfo"));
    // The expired sign-in (-1) in that short form.
    static ScriptedAnswer expired(const QString &textKey = QStringLiteral("statusInfo"));
    // An error page as web servers send them: the status with a small HTML body.
    static ScriptedAnswer errorPage(int status);
    // Text in a legacy charset ("GBK", "GB18030", "Shift-JIS"), for charset tests.
    static QByteArray encode(const QString &text, const char *charset);

    // Demo back end: the data of sandbox/data and the actions that serve it. Without it, actions
    // that are not scripted get a 404.
    void loadDemoData();
    bool hasDemoData() const { return m_demoLoaded; }
    // A stateful action: called for every request of that action that no script answers.
    void registerAction(const QString &action, ActionHandler handler);
    bool hasAction(const QString &action) const { return m_actions.contains(action); }
    // One file of sandbox/data ("users.json"), parsed; a null document when missing or broken.
    static QJsonDocument dataFile(const QString &name);

    // What the demo back end keeps of what the app sent (attendance reports, registrations, ...),
    // by kind, in arrival order.
    void keep(const QString &kind, const QJsonObject &record);
    QList<QJsonObject> kept(const QString &kind) const { return m_kept.value(kind); }

    // The demo back end's sessions: a user id is signed in from its sign-in to its log-out, and
    // the demo actions answer an expired sign-in (-1) for anybody else.
    void setSignedIn(const QString &userId, bool signedIn);
    bool isSignedIn(const QString &userId) const { return m_signedIn.contains(userId); }

    // The demo back end's changes across restarts: loadDemoData adds the sections, and once a file
    // is in use (DemoState::use) it is written after every action that changed something.
    DemoState &demoState() { return m_demoState; }

Q_SIGNALS:
    void requestReceived(const SandboxServer::RecordedRequest &request);
    void tlsRejected(const QString &reason);

private:
    struct Pending;

    std::unique_ptr<SandboxEndpoint> makeEndpoint(Service service);
    bool startEndpoint(std::unique_ptr<SandboxEndpoint> &slot, Service service, const QHostAddress &address,
                       quint16 port);
    void handle(Service service, const QHttpServerRequest &request, const QByteArray &rawTarget,
                QHttpServerResponder &&responder);
    ScriptedAnswer answerFor(const RecordedRequest &request);
    bool takeScript(const QString &action, ScriptedAnswer *answer);
    ScriptedAnswer uploadAnswer(const RecordedRequest &request);
    ScriptedAnswer downloadAnswer(const RecordedRequest &request) const;
    ScriptedAnswer pictureAnswer(const RecordedRequest &request) const;
    void deliver(QHttpServerResponder &responder, const ScriptedAnswer &answer);
    void dropPendingOf(QTcpSocket *socket);

    std::unique_ptr<SandboxEndpoint> m_backend;
    std::unique_ptr<SandboxEndpoint> m_picture;
    std::unique_ptr<SandboxEndpoint> m_upload;
    std::unique_ptr<SandboxEndpoint> m_uploadTls;

    QList<RecordedRequest> m_requests;
    QHash<QString, QList<ScriptedAnswer>> m_scripts;
    QHash<QString, ActionHandler> m_actions;
    QHash<int, QString> m_hosts;
    QHash<QString, QString> m_pictureTexts;
    QHash<QString, QList<QJsonObject>> m_kept;
    QSet<QString> m_signedIn;
    QList<Upload> m_uploads;
    std::map<quint64, std::unique_ptr<Pending>> m_pending;
    quint64 m_nextPending = 1;
    QStringList m_tlsRejectionReasons;
    int m_tlsHandshakesStarted = 0;
    int m_tlsHandshakesCompleted = 0;
    bool m_demoLoaded = false;
    DemoState m_demoState;
    QString m_error;
};

Q_DECLARE_METATYPE(SandboxServer::RecordedRequest)

#pragma once

#include "SandboxServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// The in-process back end of a screen test: the sandbox's back end, picture service and upload
// servers on free ports of 127.0.0.1, with the app pointed at them through config.json.
//
//     TestBackend backend;
//     QVERIFY(backend.start());
//     backend.scriptEnvelope("pad/isLogin", 1, "登录成功", QJsonArray {record});
//     ... drive the screen ...
//     const auto request = backend.waitForRequest("pad/isLogin");
//     QVERIFY(request);
//     QCOMPARE(request->queryValue("orgId"), "1100");
class TestBackend
{
public:
    TestBackend();
    // Removes the config.json it wrote, so the next test starts from the build settings.
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    // Listens on free ports (the TLS upload server only when the test certificates exist), writes
    // Paths::home()/config.json with the addresses and certificate paths and reloads Config.
    bool start();

    SandboxServer &server() { return m_server; }
    SandboxServer *operator->() { return &m_server; }

    // The demo back end behind the scripts (sign-in with the demo users and so on).
    void loadDemoData() { m_server.loadDemoData(); }

    // The next request for action that no earlier call has returned, waiting up to timeoutMs for
    // it; nothing when none came. Successive calls walk through the requests in arrival order.
    std::optional<SandboxServer::RecordedRequest> waitForRequest(const QString &action, int timeoutMs = 5000);
    // Forgets the recorded requests and where waitForRequest stood.
    void clearRequests();

    // Scripts the action to answer with the usual envelope, as JSON with status 200.
    void scriptEnvelope(const QString &action, const QVariant &status, const QString &statusInfo,
                        const QJsonValue &jsonData = QJsonArray {}, const QJsonObject &extra = {});

    // The folder of the test certificates (scripts/make-test-certs, made by the build).
    static QString certificateDir();
    static QString clientCertificate(); // client1.p12, signed by the sandbox's CA
    static QString otherClientCertificate(); // other-client.p12, signed by a CA the server does not trust
    static QString certificatePassword();
    static bool hasCertificates();

    QString configPath() const { return m_configPath; }

    // Asks the back end directly, not as the app: a GET of the action path (its query escaped by
    // the caller) and the answer as a JSON object; empty when none came within timeoutMs.
    QJsonObject getJson(const QString &path, int timeoutMs = 5000);
    // The same for a POST of body as JSON (an object or an array).
    QJsonObject postJson(const QString &path, const QJsonObject &body, int timeoutMs = 5000);
    QJsonObject postJsonArray(const QString &path, const QJsonArray &body, int timeoutMs = 5000);
    // Changes one key of the config.json it wrote and reloads Config; false when it cannot.
    bool setConfigValue(const QString &key, const QJsonValue &value);

    // A back end that cannot be reached: a port of 127.0.0.1 that nothing listens on, or a host
    // name that no resolver knows. The unknown host is answered on this machine (a host alias
    // that names no host), so that no name server is ever asked.
    enum class Unreachable { ClosedPort, UnknownHost };
    static QString unreachableBaseUrl(Unreachable how);
    // The rows of a test that runs once per way of being unreachable: a column "how".
    static void unreachableRows();
    // The app's back end ("baseUrl" of config.json) moves there, or back to this one.
    bool makeUnreachable(Unreachable how) { return setConfigValue(QStringLiteral("baseUrl"), unreachableBaseUrl(how)); }
    bool makeReachable() { return setConfigValue(QStringLiteral("baseUrl"), m_server.baseUrl()); }

private:

    SandboxServer m_server;
    QHash<QString, qsizetype> m_consumed;
    QString m_configPath;
};

Q_DECLARE_METATYPE(TestBackend::Unreachable)

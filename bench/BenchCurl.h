#pragma once

// curl posting a multipart form to the sandbox's TLS upload server, the yardstick of the upload
// benchmarks: the same server, client certificate and CA as the app's uploads.
#include "SandboxServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QDir>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchCurl {

// One POST of a form whose parts are curl's "-F" values ("name=@file;type=..."); the
// milliseconds curl took, or -1 after saying why it failed.
inline double post(const QString &url, const QStringList &parts, const QString &certDir)
{
    QStringList arguments {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-w"),
                           QStringLiteral("\n%{http_code} %{time_total}"), QStringLiteral("--cacert"),
                           QDir(certDir).absoluteFilePath(QStringLiteral("ca.pem")), QStringLiteral("--cert-type"),
                           QStringLiteral("P12"), QStringLiteral("--cert"),
                           QDir(certDir).absoluteFilePath(QStringLiteral("client1.p12")) + QLatin1Char(':')
                               + SandboxServer::certificatePassword(),
                           // The sandbox does not answer "100 Continue"; curl would wait a second for it.
                           QStringLiteral("-H"), QStringLiteral("Expect:")};
    for (const QString &part : parts)
        arguments << QStringLiteral("-F") << part;
    arguments << url;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("curl"), arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    const QList<QByteArray> result = lines.value(lines.size() - 1).split(' ');
    if (result.value(0) != "200" || !lines.value(0).startsWith("{success:true,")) {
        std::fprintf(stderr, "curl upload failed: %s\n", lines.value(0).left(200).constData());
        return -1;
    }
    return result.value(1).toDouble() * 1000.0;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The server process's loop, until the driver closes its stdin.
inline int serveUntilStdinCloses()
{
    QSocketNotifier stdinClosed(0, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, qApp, [] {
        char buffer[64];
        if (std::fread(buffer, 1, sizeof buffer, stdin) == 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

} // namespace BenchCurl

#pragma once

// What the benchmarks that run the app's screens against an in-process sandbox share.
#include "Config.h"
#include "SandboxServer.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchSandbox {

// Offscreen unless told otherwise, with a home of its own: before the application is made.
inline void prepare(const QTemporaryDir &home)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FIELDPAD_HOME", home.path().toUtf8());
}

// The sandbox listening with its demo data, and the app's config.json pointing at it (with
// extra keys over its own); false after saying why not.
inline bool start(SandboxServer &sandbox, const QTemporaryDir &home, const QJsonObject &extra = {})
{
    if (!sandbox.listen()) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return false;
    }
    sandbox.loadDemoData();
    QJsonObject config = sandbox.appConfig();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    QFile file(home.path() + QStringLiteral("/config.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0) {
        std::fprintf(stderr, "the app's config could not be written\n");
        return false;
    }
    file.close();
    Config::reload();
    return true;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace BenchSandbox

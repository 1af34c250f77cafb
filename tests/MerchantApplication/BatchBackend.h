#pragma once

// The back end of the bulk-upload tests: the in-process sandbox with its demo actions, the demo
// user 10231 signed in on it, and an empty Documents folder (no store, no photographs).

#include "Paths.h"
#include "TestBackend.h"

#include <QDir>

#include <memory>

namespace BatchTrial {

inline std::unique_ptr<TestBackend> startBackend()
{
    auto backend = std::make_unique<TestBackend>();
    if (!backend->start())
        return nullptr;
    backend->loadDemoData();
    backend->server().setSignedIn(QStringLiteral("10231"), true);
    QDir(Paths::documents()).removeRecursively();
    if (!QDir().mkpath(Paths::documents()))
        return nullptr;
    return backend;
}

} // namespace BatchTrial

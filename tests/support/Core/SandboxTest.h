#pragma once

// The fixture of the sandbox's own tests, which ask its actions directly: each case gets a fresh
// in-process back end (with the demo data where asked) and the named demo users signed in on it;
// after it the back end stops. A test derives from it and adds its own init()/cleanup() only for
// what it does besides, calling these first.
#include "TestBackend.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <memory>

class SandboxTest : public QObject
{
    Q_OBJECT

public:
    enum class Data { None, Demo };

protected:
    // userIds: the users the back end takes as signed in.
    explicit SandboxTest(Data data = Data::Demo, QStringList userIds = {});

    std::unique_ptr<TestBackend> m_backend;

    // The back end's answer to a GET of path (below its base address), as JSON.
    QJsonObject ask(const QString &path) { return m_backend->getJson(path); }

    // An answer's keys in order, to compare its shape with the back end's.
    static QStringList keysOf(const QJsonObject &object);

protected Q_SLOTS:
    void init();
    void cleanup();

private:
    Data m_data;
    QStringList m_userIds;
};

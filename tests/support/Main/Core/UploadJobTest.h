#pragma once

// The fixture of the tests of the jobs that upload photographs (the upload job, the submission
// job), without any screen: the program needs the test certificates (the intranet road is TLS);
// each case gets a fresh demo back end with zhangwei signed in on it, an empty Documents folder,
// and the signed-in user's record with both upload addresses (the TLS one as "serverUrl", the
// plain one as "interServerUrl"); after it the back end stops. A test derives from it and adds
// its own initTestCase()/init()/cleanup() only for what it does besides, calling these first.
#include "TestBackend.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class UploadJobTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestBackend> m_backend;

    // The stored user record of every case.
    QVariantMap userInfo() const;

    // A file of Documents by name.
    static QString documentsFile(const QString &name);
    // Writes a photograph's bytes into Documents.
    static void writePhoto(const QString &name, const QByteArray &bytes);
    // Which of names are still in Documents.
    static QStringList filesLeft(const QStringList &names);

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
};

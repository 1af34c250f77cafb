/*
 * Keeps named secrets in the platform secret store through QtKeychain. Each secret is stored under
 * one service name, with its account and value packed into a single JSON text. read, write and
 * remove each create a job and pass it to run. run connects the job's finished signal to a finish
 * function for that operation, which maps the outcome into a Result; run then logs failures other
 * than not-found and passes the Result to the callback. The blocking variants wrap the same calls
 * in waitFor, which runs a local event loop until the callback fires or the timeout passes.
 */
#include "Keychain.h"

#include "Log.h"
#include "Paths.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Finishes a job: maps its error, runs `fill` on success, and hands the result on.
using Finish = std::function<Keychain::Result(QKeychain::Job *)>;

// The job deletes itself after it finishes. When a context is given, the connection belongs to it,
// so destroying the context before the job finishes drops the answer and the callback never runs.
void run(QKeychain::Job *job, const char *operation, const QString &name, QObject *context, Keychain::Callback cb,
         Finish finish)
{
    job->setAutoDelete(true);
    // Never: it would keep the secrets in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(name);
    // Without a context the answer is always wanted; the job itself then carries the connection.
    QObject *receiver = context ? context : job;
    QObject::connect(job, &QKeychain::Job::finished, receiver,
                     [cb = std::move(cb), finish = std::move(finish), operation, name](QKeychain::Job *j) {
                         // NotFound is an expected result of a read, so it is not logged.
                         Keychain::Result result = finish(j);
                         if (result.error != Keychain::Error::None && result.error != Keychain::Error::NotFound)
                             qCWarning(lcStore).noquote()
                                 << "keychain:" << operation << name << "failed:" << result.errorText;
                         if (cb)
                             cb(result);
                     });
    job->start();
}

// Maps the job's code and text into a Result; NoBackend gets a fuller message that wraps the
// backend's own text.
Keychain::Result failure(QKeychain::Job *job)
{
    Keychain::Result result;
    result.error = Keychain::errorFromBackend(job->error(), job->errorString());
    result.errorText = job->errorString();
    if (result.error == Keychain::Error::NoBackend)
        result.errorText = QStringLiteral("No secret store is reachable (%1)").arg(job->errorString());
    return result;
}

Keychain::Result waitFor(const std::function<void(QObject *, Keychain::Callback)> &start, int timeoutMs)
{
    QEventLoop loop;
    QObject context;
    bool done = false;
    Keychain::Result result;
    // The callback may fire while start is still running, before the loop exists to quit; done
    // records that, so the loop is entered only if no answer has come yet.
    start(&context, [&](const Keychain::Result &r) {
        result = r;
        done = true;
        loop.quit();
    });
    if (!done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
    }
    if (!done) {
        // `context` dies with this frame, so a late answer goes nowhere.
        result = {};
        result.error = Keychain::Error::Other;
        result.errorText = QStringLiteral("The secret store did not answer within %1 ms").arg(timeoutMs);
    }
    return result;
}

} // namespace

// A home other than the standard application data folder, or any home set through FIELDPAD_HOME,
// gets its own service name suffixed with that path, so different homes do not share secrets. For
// example, a home of /tmp/x gives "Fieldpad:/tmp/x".
QString Keychain::serviceName()
{
    const QString home = Paths::home();
    const bool overridden = !qEnvironmentVariableIsEmpty("FIELDPAD_HOME")
        || home != QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return overridden ? QStringLiteral("Fieldpad:") + home : QStringLiteral("Fieldpad");
}

Keychain::Error Keychain::errorFromBackend(int code, const QString &text)
{
    switch (code) {
    case QKeychain::NoError:
        return Error::None;
    case QKeychain::EntryNotFound:
        return Error::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Error::AccessDenied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return Error::NoBackend;
    default:
        break;
    }
    // The Secret Service backend reports an unreachable session bus or a missing keyring daemon
    // only as a generic error with GLib's text.
    static const char *const unreachable[] = {
        "dbus", // "Cannot autolaunch D-Bus without X11 $DISPLAY", "...dbus-launch..."
        "d-bus",
        "org.freedesktop.secrets", // "The name org.freedesktop.secrets was not provided by any .service files"
        "could not connect", // GIO, no bus at the address: "Could not connect: No such file or directory"
        "connection refused",
        "not provided by any",
        "serviceunknown",
    };
    // Each needle is matched case-insensitively anywhere in the text; any hit means NoBackend, and
    // no hit means Other.
    for (const char *needle : unreachable)
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return Error::NoBackend;
    return Error::Other;
}

// Writes compact JSON with string fields "account" and "value"; decode reverses it.
QString Keychain::encode(const KeychainItem &item)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("account"), item.account);
    obj.insert(QStringLiteral("value"), item.value);
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

KeychainItem Keychain::decode(const QString &secret)
{
    // Text that is not an object with both fields as strings is returned whole as the value, with
    // no account. For example, a stored plain "abc" reads back as the value "abc".
    const QJsonDocument doc = QJsonDocument::fromJson(secret.toUtf8());
    const QJsonObject obj = doc.object();
    if (doc.isObject() && obj.value(QStringLiteral("account")).isString()
        && obj.value(QStringLiteral("value")).isString())
        return {obj.value(QStringLiteral("account")).toString(), obj.value(QStringLiteral("value")).toString()};
    return {QString(), secret};
}

void Keychain::read(const QString &name, QObject *context, Callback cb)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    run(job, "read", name, context, std::move(cb), [](QKeychain::Job *j) {
        if (j->error() != QKeychain::NoError)
            return failure(j);
        Result result;
        // Only a successful job reaches this point, so its text is the stored secret.
        result.item = decode(static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
        return result;
    });
}

void Keychain::write(const QString &name, const KeychainItem &item, QObject *context, Callback cb)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setTextData(encode(item));
    // On success, the Result echoes the item that was written, which the lambda captured by value.
    run(job, "write", name, context, std::move(cb), [item](QKeychain::Job *j) {
        if (j->error() != QKeychain::NoError)
            return failure(j);
        Result result;
        result.item = item;
        return result;
    });
}

void Keychain::remove(const QString &name, QObject *context, Callback cb)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    run(job, "remove", name, context, std::move(cb), [](QKeychain::Job *j) {
        // Gone is gone, whether it was there before or not.
        if (j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound)
            return Result {};
        return failure(j);
    });
}

Keychain::Result Keychain::readBlocking(const QString &name, int timeoutMs)
{
    // The context comes from waitFor and dies when waitFor returns, so a late answer from a
    // timed-out job is dropped.
    return waitFor([&](QObject *context, Callback cb) { read(name, context, std::move(cb)); }, timeoutMs);
}

Keychain::Result Keychain::writeBlocking(const QString &name, const KeychainItem &item, int timeoutMs)
{
    return waitFor([&](QObject *context, Callback cb) { write(name, item, context, std::move(cb)); }, timeoutMs);
}

Keychain::Result Keychain::removeBlocking(const QString &name, int timeoutMs)
{
    return waitFor([&](QObject *context, Callback cb) { remove(name, context, std::move(cb)); }, timeoutMs);
}

/*
 * Stores named secrets in the platform's secret store through QtKeychain, each one a JSON object
 * of account and value, under a service name tied to the data folder. read, write and remove each
 * create a job and pass it to run, together with a finishing function that turns the job's Outcome
 * into a Result. run hands that Result to the callback, either at once or after a delay, or
 * replaces the job with a failure a test has injected. The blocking variants wrap these calls in
 * waitFor, which spins a local event loop until the answer arrives or a timeout expires.
 */
#include "Keychain.h"

#include "Log.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// How a job ended: its QKeychain::Error and text, and the job itself (null when a test made the
// call fail without a job).
struct Outcome
{
    int code = QKeychain::NoError;
    QString text;
    QKeychain::Job *job = nullptr;
};

// Finishes a job: maps its error, fills in what it read on success, and hands the result on.
using Finish = std::function<Keychain::Result(const Outcome &)>;

// What failForTesting set for one operation on one name: the error code and text to answer with,
// and whether any answer comes at all.
struct InjectedFailure
{
    int code = QKeychain::OtherError;
    QString text;
    bool answers = true;
};

QHash<QPair<int, QString>, InjectedFailure> &injectedFailures()
{
    static QHash<QPair<int, QString>, InjectedFailure> failures;
    return failures;
}

int &answerDelayMs()
{
    static int ms = 0;
    return ms;
}

void run(QKeychain::Job *job, Keychain::Operation operation, const QString &name, QObject *context,
         Keychain::Callback cb, Finish finish)
{
    // Indexed by Operation, so the order read, write, remove has to match the enum's values.
    static const char *const names[] = {"read", "write", "remove"};
    const char *what = names[int(operation)];
    auto deliver = [cb = std::move(cb), finish = std::move(finish), what, name, context](const Outcome &outcome) {
        Keychain::Result result = finish(outcome);
        if (result.error != Keychain::Error::None && result.error != Keychain::Error::NotFound)
            qCWarning(lcStore).noquote() << "keychain:" << what << name << "failed:" << result.errorText;
        if (!cb)
            return;
        // Without a context, the delayed answer is bound to the application object and still runs.
        if (const int delay = answerDelayMs(); delay > 0) {
            // As a slow store: the job is done (and gone), its answer comes later.
            QTimer::singleShot(delay, context ? context : QCoreApplication::instance(), [cb, result] { cb(result); });
            return;
        }
        cb(result);
    };

    const auto injected = injectedFailures().constFind({int(operation), name});
    if (injected != injectedFailures().constEnd()) {
        // On an injected failure the job is never started. It is deleted here because auto-delete
        // is only set further down.
        delete job;
        // answers false acts as a store that never replies: the callback is never called, so
        // blocking calls run into their timeout.
        if (!injected->answers)
            return;
        const Outcome outcome {injected->code, injected->text, nullptr};
        // The injected answer is still delivered from the event loop, as a real one is, never from
        // inside the call. With a context, it is dropped if the context is destroyed first.
        if (context)
            QTimer::singleShot(0, context, [deliver, outcome] { deliver(outcome); });
        else
            QTimer::singleShot(0, [deliver, outcome] { deliver(outcome); });
        return;
    }

    job->setAutoDelete(true);
    // Never: it would keep the secrets in a plain settings file.
    job->setInsecureFallback(false);
    job->setKey(name);
    // Without a context the answer is always wanted; the job itself then carries the connection.
    QObject *receiver = context ? context : job;
    // With a context, the connection ends when the context is destroyed, so an answer arriving
    // after that is dropped. waitFor relies on this when it times out.
    QObject::connect(job, &QKeychain::Job::finished, receiver, [deliver = std::move(deliver)](QKeychain::Job *j) {
        deliver(Outcome {int(j->error()), j->errorString(), j});
    });
    job->start();
}

Keychain::Result failure(const Outcome &outcome)
{
    Keychain::Result result;
    result.error = Keychain::errorFromBackend(outcome.code, outcome.text);
    result.errorText = outcome.text;
    // The text is rewritten only for NoBackend, wrapping the backend's own message; other errors
    // keep it as given.
    if (result.error == Keychain::Error::NoBackend)
        result.errorText = QStringLiteral("No secret store is reachable (%1)").arg(outcome.text);
    return result;
}

Keychain::Result waitFor(const std::function<void(QObject *, Keychain::Callback)> &start, int timeoutMs)
{
    QEventLoop loop;
    QObject context;
    bool done = false;
    Keychain::Result result;
    start(&context, [&](const Keychain::Result &r) {
        result = r;
        done = true;
        loop.quit();
    });
    // The loop is skipped only when the answer already came during start; the paths in run answer
    // through the event loop.
    if (!done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        // The loop quits on the answer or on the timer, whichever comes first. Other events,
        // including the app's own timers, run in the meantime.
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

QString Keychain::serviceName()
{
    const QString home = Paths::home();
    // The default data folder gets the plain name. A FIELDPAD_HOME setting, or any other home,
    // gets the home appended, for example "Fieldpad:/tmp/case1", so separate homes do not share
    // secrets.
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
    // Matched as case-insensitive substrings, so "Could not connect: No such file or directory"
    // maps to NoBackend; any other text is Other.
    for (const char *needle : unreachable)
        if (text.contains(QLatin1String(needle), Qt::CaseInsensitive))
            return Error::NoBackend;
    return Error::Other;
}

QString Keychain::encode(const KeychainItem &item)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("account"), item.account);
    obj.insert(QStringLiteral("value"), item.value);
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

KeychainItem Keychain::decode(const QString &secret)
{
    const QJsonDocument doc = QJsonDocument::fromJson(secret.toUtf8());
    const QJsonObject obj = doc.object();
    // Anything else, including a secret that is not JSON or lacks either string, comes back whole
    // as the value with an empty account.
    if (doc.isObject() && obj.value(QStringLiteral("account")).isString()
        && obj.value(QStringLiteral("value")).isString())
        return {obj.value(QStringLiteral("account")).toString(), obj.value(QStringLiteral("value")).toString()};
    return {QString(), secret};
}

void Keychain::read(const QString &name, QObject *context, Callback cb)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    run(job, Operation::Read, name, context, std::move(cb), [](const Outcome &outcome) {
        // outcome.job is null for injected failures. An injected read with NoError therefore goes
        // to failure, which maps NoError to None and leaves the item empty.
        if (outcome.code != QKeychain::NoError || !outcome.job)
            return failure(outcome);
        Result result;
        result.item = decode(static_cast<QKeychain::ReadPasswordJob *>(outcome.job)->textData());
        return result;
    });
}

void Keychain::write(const QString &name, const KeychainItem &item, QObject *context, Callback cb)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setTextData(encode(item));
    run(job, Operation::Write, name, context, std::move(cb), [item](const Outcome &outcome) {
        if (outcome.code != QKeychain::NoError)
            return failure(outcome);
        Result result;
        // A write reports the item it stored, not anything read back from the store.
        result.item = item;
        return result;
    });
}

void Keychain::remove(const QString &name, QObject *context, Callback cb)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    run(job, Operation::Remove, name, context, std::move(cb), [](const Outcome &outcome) {
        // Gone is gone, whether it was there before or not.
        if (outcome.code == QKeychain::NoError || outcome.code == QKeychain::EntryNotFound)
            return Result {};
        return failure(outcome);
    });
}

Keychain::Result Keychain::readBlocking(const QString &name, int timeoutMs)
{
    return waitFor([&](QObject *context, Callback cb) { read(name, context, std::move(cb)); }, timeoutMs);
}

Keychain::Result Keychain::writeBlocking(const QString &name, const KeychainItem &item, int timeoutMs)
{
    return waitFor([&](QObject *context, Callback cb) { write(name, item, context, std::move(cb)); }, timeoutMs);
}

void Keychain::failForTesting(Operation operation, const QString &name, int backendCode, const QString &text,
                              bool answers)
{
    // Replaces any earlier injection for the same operation and name; it stays in place until
    // clearFailuresForTesting.
    injectedFailures().insert({int(operation), name}, InjectedFailure {backendCode, text, answers});
}

void Keychain::clearFailuresForTesting()
{
    injectedFailures().clear();
    answerDelayMs() = 0;
}

void Keychain::delayAnswersForTesting(int ms)
{
    answerDelayMs() = ms;
}

Keychain::Result Keychain::removeBlocking(const QString &name, int timeoutMs)
{
    return waitFor([&](QObject *context, Callback cb) { remove(name, context, std::move(cb)); }, timeoutMs);
}

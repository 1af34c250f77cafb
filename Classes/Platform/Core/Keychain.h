#pragma once

#include <QString>

#include <functional>

class QObject;

// One generic-password item: who it belongs to and the secret itself.
struct KeychainItem
{
    QString account;
    QString value;

    bool operator==(const KeychainItem &) const = default;
};

// Generic-password items in the system's secret store (the Secret Service on Linux, the platform
// keychain elsewhere). Every call is asynchronous: a slow or locked keyring must never hold up
// start-up. The callback runs on the GUI thread, and not at all when the context object has been
// destroyed in the meantime. There is deliberately no plain-text fallback: without a secret store
// the calls fail with NoBackend.
class Keychain
{
public:
    // AccessDenied: the store is locked and was not unlocked (the user dismissed the unlock
    // prompt, or refused access).
    enum class Error { None, NotFound, NoBackend, AccessDenied, Other };
    enum class Operation { Read, Write, Remove };
    struct Result
    {
        Error error = Error::None;
        QString errorText;
        KeychainItem item;

        bool ok() const { return error == Error::None; }
    };
    using Callback = std::function<void(const Result &)>;

    // Reading an item that was never written (or was removed) answers NotFound with an empty item.
    static void read(const QString &name, QObject *context, Callback cb);
    static void write(const QString &name, const KeychainItem &item, QObject *context, Callback cb);
    // Removing an item that is not there succeeds.
    static void remove(const QString &name, QObject *context, Callback cb);

    // The same, waiting in a local event loop; for tools and tests. Error::Other on timeout.
    static Result readBlocking(const QString &name, int timeoutMs = 5000);
    static Result writeBlocking(const QString &name, const KeychainItem &item, int timeoutMs = 5000);
    static Result removeBlocking(const QString &name, int timeoutMs = 5000);

    // "Fieldpad", or "Fieldpad:<home>" when the home is overridden (tests, demos), so that test
    // programs running side by side and demo homes never share items.
    static QString serviceName();

    // How a failure of the secret store maps onto Error; `code` is a QKeychain::Error.
    static Error errorFromBackend(int code, const QString &text);
    // The secret stored for an item, and back. Anything that is not our format reads as a value
    // with no account, so an item written by hand is still usable.
    static QString encode(const KeychainItem &item);
    static KeychainItem decode(const QString &secret);

    // For tests: from now on, `operation` on the item `name` does not reach the secret store but
    // ends as the store would have ended it with the QKeychain::Error `backendCode` and `text`
    // (a locked store, a refused removal), answering from the event loop as a real job does. With
    // `answers` false the call never answers at all, as a store stuck behind a prompt.
    static void failForTesting(Operation operation, const QString &name, int backendCode, const QString &text,
                               bool answers = true);
    // For tests: from now on every answer of the secret store reaches its caller `ms` later, as
    // from a store that is slow to open. 0 (and clearFailuresForTesting) ends it.
    static void delayAnswersForTesting(int ms);
    static void clearFailuresForTesting();
};

// Runs against the real secret store of the test session (gnome-keyring in a private D-Bus
// session, see scripts/test). Each program has its own home and therefore its own service name,
// so items never leak between programs running side by side.

#include "Keychain.h"
#include "CoreTestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <qt6keychain/keychain.h>

// Registers Keychain::Error as a metatype so it can be a QTest data column and be read back with
// QFETCH in the two table-driven cases below.
Q_DECLARE_METATYPE(Keychain::Error)

namespace {

// Appends a dash and the first 8 hex digits of a fresh UUID in its Id128 form, which has no braces
// or dashes. For example "Gesture" gives "Gesture-" plus 8 hex characters, so each case works on
// an item no earlier run can have left behind.
QString uniqueName(const char *base)
{
    return QString::fromLatin1(base) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// Gives each enumerator its own name for failure messages. The "?" after the switch covers a value
// outside the five listed ones, such as one cast from an int.
const char *errorName(Keychain::Error e)
{
    switch (e) {
    case Keychain::Error::None:
        return "None";
    case Keychain::Error::NotFound:
        return "NotFound";
    case Keychain::Error::NoBackend:
        return "NoBackend";
    case Keychain::Error::AccessDenied:
        return "AccessDenied";
    case Keychain::Error::Other:
        return "Other";
    }
    return "?";
}

} // namespace

namespace QTest {
// With this, a failing QCOMPARE of two errors prints their names. QTest frees the returned text
// with delete[], which is why it is copied with qstrdup.
template<> inline char *toString(const Keychain::Error &e)
{
    return qstrdup(errorName(e));
}
// Prints both fields inside quotes exactly as stored, so an empty account shows as "" when two
// items are compared.
template<> inline char *toString(const KeychainItem &item)
{
    return qstrdup(QStringLiteral("{account \"%1\", value \"%2\"}").arg(item.account, item.value).toUtf8().constData());
}
} // namespace QTest

class TestKeychain : public QObject
{
    Q_OBJECT

private:
    static bool isChild() { return qEnvironmentVariableIsSet("FIELDPAD_KEYCHAIN_CHILD"); }

private Q_SLOTS:
    // The child has no secret store on purpose, so the probe is skipped there and would fail if it
    // ran.
    void initTestCase()
    {
        if (isChild())
            return;
        // Fail early and clearly when the suite runs outside a session with a secret store.
        const Keychain::Result probe = Keychain::readBlocking(uniqueName("probe"));
        // A freshly made name cannot exist yet, so NotFound is the only answer showing the store
        // is reachable and unlocked. Any other answer prints the error's name and the backend's
        // text.
        QVERIFY2(probe.error == Keychain::Error::NotFound,
                 qPrintable(QStringLiteral("the keychain tests need an unlocked keyring in a D-Bus session: %1 %2")
                                .arg(QString::fromLatin1(errorName(probe.error)), probe.errorText)));
    }

    // The service name has to end with the home path, because that is what keeps items of programs
    // with different homes apart.
    void serviceNameIsPerHome()
    {
        QVERIFY(Keychain::serviceName().startsWith(QStringLiteral("Fieldpad:")));
        QVERIFY(Keychain::serviceName().endsWith(Paths::home()));
    }

    // Each row writes the first item under one name, then overwrites it with the second under the
    // same name.
    void writeReadOverwriteRemove_data()
    {
        QTest::addColumn<KeychainItem>("first");
        QTest::addColumn<KeychainItem>("second");
        QTest::newRow("gesture pattern") << KeychainItem {QStringLiteral("zhangsan"), QStringLiteral("01258")}
                                         << KeychainItem {QStringLiteral("zhangsan"), QStringLiteral("6307")};
        QTest::newRow("chinese account and value")
            << KeychainItem {QStringLiteral("%E5%BC%A0%E4%B8%89"), QStringLiteral("密码")}
            << KeychainItem {QStringLiteral("张三"), QStringLiteral("新的密码：一二三")};
        // A reset item holds empty texts: it must read back as such, not as "not found".
        QTest::newRow("reset to empty") << KeychainItem {QStringLiteral("lisi"), QStringLiteral("123")}
                                        << KeychainItem {QString(), QString()};
        // Quotes, a backslash, a newline, a tab and a control character must all come back
        // unchanged on both write and overwrite.
        QTest::newRow("value that looks like our own encoding")
            << KeychainItem {QStringLiteral("a\"b"), QStringLiteral(R"({"account":"x","value":"y"})")}
            << KeychainItem {QStringLiteral("\\"), QStringLiteral("line1\nline2\t\u0001")};
    }

    // The last read must give NotFound and a default-constructed item, so a read after a removal
    // never returns the old values.
    void writeReadOverwriteRemove()
    {
        QFETCH(KeychainItem, first);
        QFETCH(KeychainItem, second);
        const QString name = uniqueName("Gesture");

        Keychain::Result r = Keychain::writeBlocking(name, first);
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        r = Keychain::readBlocking(name);
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.item, first);

        r = Keychain::writeBlocking(name, second);
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        r = Keychain::readBlocking(name);
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        QCOMPARE(r.item, second);

        r = Keychain::removeBlocking(name);
        QVERIFY2(r.ok(), qPrintable(r.errorText));
        r = Keychain::readBlocking(name);
        QCOMPARE(r.error, Keychain::Error::NotFound);
        QCOMPARE(r.item, KeychainItem());
    }

    // A missing item is the normal state before a first sign-in: no noise in the log, and
    // removing it again is not an error either.
    void missingItemIsQuiet()
    {
        // Any warning at all during this case becomes a failure, so reading or removing a missing
        // item has to log nothing.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString name = uniqueName("userPwd");
        const Keychain::Result r = Keychain::readBlocking(name);
        QCOMPARE(r.error, Keychain::Error::NotFound);
        QCOMPARE(r.item, KeychainItem());
        // Removing an item that was never written still counts as success.
        QVERIFY(Keychain::removeBlocking(name).ok());
    }

    // A removal the store refuses is a failure, and the item stays; only an item that is not
    // there counts as removed.
    void removalFailureIsReported_data()
    {
        // The backend code is carried as a plain int and handed to failForTesting as one.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Keychain::Error>("expected");
        QTest::newRow("locked store") << int(QKeychain::AccessDenied) << "Cannot delete an item in a locked collection"
                                      << Keychain::Error::AccessDenied;
        QTest::newRow("prompt dismissed")
            << int(QKeychain::AccessDeniedByUser) << "Cancelled" << Keychain::Error::AccessDenied;
        QTest::newRow("could not delete")
            << int(QKeychain::CouldNotDeleteEntry) << "Could not delete entry" << Keychain::Error::Other;
        QTest::newRow("store went away") << int(QKeychain::OtherError)
                                         << "The name org.freedesktop.secrets was not provided by any .service files"
                                         << Keychain::Error::NoBackend;
        // EntryNotFound on a removal counts as success (None), while backendErrorMapping maps the
        // same code to NotFound.
        QTest::newRow("already gone") << int(QKeychain::EntryNotFound) << "No such item" << Keychain::Error::None;
    }

    void removalFailureIsReported()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(Keychain::Error, expected);
        const QString name = uniqueName("userPwd");
        QVERIFY(Keychain::writeBlocking(name, {QStringLiteral("u"), QStringLiteral("secret")}).ok());

        // Makes the next Remove of this name fail with this code and text, while the item is
        // really in the store. Failures are cleared straight after that one call, so the read and
        // remove below reach the real store.
        Keychain::failForTesting(Keychain::Operation::Remove, name, code, text);
        // Only a real failure logs a warning. The "already gone" row logs none, and an
        // ignoreMessage that never matched would itself fail the case.
        if (expected != Keychain::Error::None)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain: remove .* failed")));
        const Keychain::Result removed = Keychain::removeBlocking(name);
        Keychain::clearFailuresForTesting();
        QCOMPARE(removed.error, expected);
        // ok() has to agree with the error: it is true exactly when the error is None.
        QCOMPARE(removed.ok(), expected == Keychain::Error::None);
        if (!removed.ok())
            QVERIFY(!removed.errorText.isEmpty());

        // The item itself was not touched, whatever the answer.
        QCOMPARE(Keychain::readBlocking(name).item, (KeychainItem {QStringLiteral("u"), QStringLiteral("secret")}));
        QVERIFY(Keychain::removeBlocking(name).ok());
        QCOMPARE(Keychain::readBlocking(name).error, Keychain::Error::NotFound);
    }

    // A fixed name is used here on purpose, because only the home should tell the two items apart;
    // the item is removed at the end.
    void itemsOfOneHomeAreInvisibleToAnother()
    {
        const QString name = QStringLiteral("Gesture");
        QTemporaryDir otherHome;
        const QByteArray home = qgetenv("FIELDPAD_HOME");
        QVERIFY(Keychain::writeBlocking(name, {QStringLiteral("a"), QStringLiteral("012")}).ok());

        // The home is put back before any check, because a failing QCOMPARE returns from the case
        // and would otherwise leave later cases on the temporary home.
        qputenv("FIELDPAD_HOME", otherHome.path().toUtf8());
        const Keychain::Result elsewhere = Keychain::readBlocking(name);
        qputenv("FIELDPAD_HOME", home);

        // NotFound under the other home shows the service name follows FIELDPAD_HOME at the time
        // of each call.
        QCOMPARE(elsewhere.error, Keychain::Error::NotFound);
        QCOMPARE(Keychain::readBlocking(name).item, (KeychainItem {QStringLiteral("a"), QStringLiteral("012")}));
        QVERIFY(Keychain::removeBlocking(name).ok());
    }

    // Start-up must not wait for the keyring: the answer comes later, from the event loop.
    void callsDoNotBlock()
    {
        // Neither callback may run before control goes back to the event loop.
        // QTRY_VERIFY_WITH_TIMEOUT then spins the loop for up to 5000 ms.
        const QString name = uniqueName("Gesture");
        QObject context;
        bool written = false;
        Keychain::write(name, {QStringLiteral("u"), QStringLiteral("1")}, &context, [&](const Keychain::Result &r) {
            QVERIFY(r.ok());
            written = true;
        });
        QVERIFY(!written);
        Keychain::Result read;
        bool done = false;
        Keychain::read(name, &context, [&](const Keychain::Result &r) {
            read = r;
            done = true;
        });
        QVERIFY(!done);
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        // The read was queued after the write, so by the time the read has answered the write must
        // have answered too, and the read sees its value.
        QVERIFY(written);
        QCOMPARE(read.item, (KeychainItem {QStringLiteral("u"), QStringLiteral("1")}));
        QVERIFY(Keychain::removeBlocking(name).ok());
    }

    void noCallbackAfterContextDestroyed()
    {
        const QString name = uniqueName("Gesture");
        bool called = false;
        // The context lives on the heap so it can be deleted while its write is still pending.
        auto *context = new QObject;
        Keychain::write(name, {QStringLiteral("u"), QStringLiteral("2")}, context,
                        [&](const Keychain::Result &) { called = true; });
        delete context;
        // Jobs run one after the other, so once this one has answered the write has too.
        QVERIFY(Keychain::readBlocking(name).ok());
        // Delivers any queued callback. Since called stays false, a callback whose context is gone
        // is dropped rather than run.
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QVERIFY(Keychain::removeBlocking(name).ok());
    }

    void backendErrorMapping_data()
    {
        // For OtherError the text decides the result. Texts about a missing session bus, no
        // autolaunch, or a missing secrets service give NoBackend, and any other text gives Other.
        // NotImplemented also counts as NoBackend.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Keychain::Error>("expected");
        QTest::newRow("no error") << int(QKeychain::NoError) << "" << Keychain::Error::None;
        QTest::newRow("not found") << int(QKeychain::EntryNotFound) << "Entry not found" << Keychain::Error::NotFound;
        QTest::newRow("no backend") << int(QKeychain::NoBackendAvailable) << "" << Keychain::Error::NoBackend;
        QTest::newRow("not implemented") << int(QKeychain::NotImplemented) << "" << Keychain::Error::NoBackend;
        QTest::newRow("denied by user") << int(QKeychain::AccessDeniedByUser) << "" << Keychain::Error::AccessDenied;
        QTest::newRow("locked") << int(QKeychain::AccessDenied) << "Collection is locked"
                                << Keychain::Error::AccessDenied;
        QTest::newRow("no session bus") << int(QKeychain::OtherError) << "Could not connect: No such file or directory"
                                        << Keychain::Error::NoBackend;
        QTest::newRow("no autolaunch") << int(QKeychain::OtherError) << "Cannot autolaunch D-Bus without X11 $DISPLAY"
                                       << Keychain::Error::NoBackend;
        QTest::newRow("no keyring daemon")
            << int(QKeychain::OtherError) << "The name org.freedesktop.secrets was not provided by any .service files"
            << Keychain::Error::NoBackend;
        QTest::newRow("other") << int(QKeychain::OtherError) << "Unexpected reply" << Keychain::Error::Other;
        QTest::newRow("could not delete") << int(QKeychain::CouldNotDeleteEntry) << "" << Keychain::Error::Other;
    }

    void backendErrorMapping()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(Keychain::Error, expected);
        // errorFromBackend is a pure mapping, so this case never touches the store.
        QCOMPARE(Keychain::errorFromBackend(code, text), expected);
    }

    // Without a reachable secret store, reads and writes fail with a readable NoBackend error,
    // and nothing is written anywhere else instead. Runs in a child process whose session bus
    // address points nowhere, so the real session of the other cases stays untouched.
    void noSecretStore()
    {
        // The scratch folder serves as runtime dir, config home and HOME alike, so anything the
        // child writes lands where the check below can see it.
        QTemporaryDir scratch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIELDPAD_KEYCHAIN_CHILD"), QStringLiteral("1"));
        // The bus address names a socket path that does not exist, so every connection to the
        // session bus fails.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + scratch.path() + QStringLiteral("/no-bus"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), scratch.path());
        // Without DISPLAY, D-Bus cannot autolaunch a bus of its own and reach a real store by
        // another route.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess child;
        child.setProcessEnvironment(env);
        // Only the child case is run, with the same arguments this program was given.
        child.start(QCoreApplication::applicationFilePath(),
                    TestMain::selfArguments() << QStringLiteral("noSecretStoreChild"));
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // Looking for the PASS line matters because a skipped child case would also exit with 0.
        QVERIFY2(output.contains(QLatin1String("PASS   : TestKeychain::noSecretStoreChild()")), qPrintable(output));
        // No plain-text fallback file appeared.
        QVERIFY2(!QDir(scratch.path() + QStringLiteral("/config")).exists()
                     || QDir(scratch.path() + QStringLiteral("/config"))
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 "something was written next to the missing secret store");
    }

    void noSecretStoreChild()
    {
        // Outside the child this case would reach the real store, so it skips.
        if (!isChild())
            QSKIP("runs inside noSecretStore's child process");
        // The write has to warn with the item's name; the expected warning is declared before the
        // call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain: write Gesture failed")));
        const Keychain::Result written
            = Keychain::writeBlocking(QStringLiteral("Gesture"), {QStringLiteral("u"), QStringLiteral("1")});
        QCOMPARE(written.error, Keychain::Error::NoBackend);
        QVERIFY(!written.errorText.isEmpty());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain: read Gesture failed")));
        const Keychain::Result read = Keychain::readBlocking(QStringLiteral("Gesture"));
        QCOMPARE(read.error, Keychain::Error::NoBackend);
        // The text must mention the secret store, so a user reading it can tell what is missing.
        QVERIFY2(read.errorText.contains(QLatin1String("secret store"), Qt::CaseInsensitive),
                 qPrintable(read.errorText));
        // A failed read returns a default-constructed item, never leftover values.
        QCOMPARE(read.item, KeychainItem());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestKeychain)
#include "tst_keychain.moc"

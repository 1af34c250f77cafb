#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class TestBackend;

// The demo users of the sandbox (sandbox/data/users.json), signed in the way the sign-in leaves
// them, for the tests of the screens behind it.
//
//     QVERIFY(TestUsers::signIn(TestUsers::ZhangWei, &backend));
namespace TestUsers {

// How long a test waits for the secret store. One store serves every test program of a run at
// once; on a machine with every core busy it takes seconds to write an item (it rewrites and
// encrypts its whole collection), far past the app's own five: a fixture that signs in waits
// for its answer as long as that takes, rather than failing the test.
constexpr int SecretStoreWaitMs = 60000;

struct DemoUser
{
    QString userName;
    QString password;
    QString userId;
    QString orgId;
    QString empName;
    QString branchUserId;
};

// Six work orders to do, two in progress, two done, two returned.
inline const DemoUser ZhangWei {"zhangwei", "123456", "10231", "1100", "张伟", "BJ0231"};
inline const DemoUser Lina {"lina", "888888", "20517", "3100", "李娜", "SH0517"};
inline const DemoUser WangFang {"王芳", "666666", "11408", "1100", "王芳", "BJ1408"};

// The user's record as the sign-in answer carries it, from the demo data.
QVariantMap answerRecord(const DemoUser &user);
// And as the sign-in stores it (nulls made empty texts).
QVariantMap storedRecord(const DemoUser &user);

// What a password sign-in leaves on the device: the user name and organisation as typed, the
// record, "autoLogin" 0 and the password in the keychain; the session begun, and the user signed
// in on the back end when one is given. False when any of it could not be stored.
bool signIn(const DemoUser &user, TestBackend *backend = nullptr);

// A fresh in-process back end with user signed in on it as signIn leaves them, for a program that
// keeps one back end for all its cases; null when the back end cannot start or the user not be
// stored.
std::unique_ptr<TestBackend> startSignedIn(const DemoUser &user = ZhangWei);

// Nobody has signed in on this device: the session ended, no user defaults, no password and no
// pattern in the keychain. False when the keychain could not be emptied.
bool nobodySignedIn();

// Empties the user defaults (and writes that out).
void clearUserDefaults();

} // namespace TestUsers

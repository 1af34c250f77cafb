#pragma once

// The fixture of the shell's screen tests. The program keeps one in-process back end (with the
// demo data behind the scripts where asked); each case begins with the app's own scenes, the
// stand-ins chosen for the scenes it does not test, the back end's scripts and requests
// forgotten and the chosen user signed in (or nobody). After it the alerts still open are
// dismissed and the window goes with its screens. A test derives from it and adds its own
// initTestCase()/init()/cleanup() only for what it does besides, calling these first.
#include "BackEndTest.h"

class MainScreenTest : public BackEndTest
{
    Q_OBJECT

public:
    // The shell's scenes replaced by stand-ins (ShellStubs), or'ed together.
    enum Stub { NoStubs = 0, StubSignIn = 1, StubHome = 2, StubGesture = 4 };

protected:
    // nobody: no user signed in when the case begins; otherwise user is.
    MainScreenTest(BackEnd backEnd, int stubs, std::optional<TestUsers::DemoUser> user);

protected Q_SLOTS:
    void init();
    void cleanup();

private:
    int m_stubs;
    std::optional<TestUsers::DemoUser> m_user;
};

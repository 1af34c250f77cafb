#include "MainScreenTest.h"

#include "AlertView.h"
#include "ShellStubs.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QCoreApplication>
#include <QTest>

MainScreenTest::MainScreenTest(BackEnd backEnd, int stubs, std::optional<TestUsers::DemoUser> user)
    : BackEndTest(backEnd)
    , m_stubs(stubs)
    , m_user(std::move(user))
{
}

void MainScreenTest::init()
{
    UiTest::resetScreens();
    if (m_stubs & StubSignIn)
        ShellStubs::replaceSignIn();
    if (m_stubs & StubHome)
        ShellStubs::replaceHome();
    if (m_stubs & StubGesture)
        ShellStubs::replaceGesture();
    // Signing out may reach the back end: its requests are forgotten after it.
    if (m_user)
        QVERIFY(TestUsers::signIn(*m_user));
    else
        QVERIFY(TestUsers::nobodySignedIn());
    BackEndTest::init();
}

void MainScreenTest::cleanup()
{
    // An alert left open would otherwise answer into the next case's screens.
    for (AlertView *alert : AlertView::openAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    Window::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

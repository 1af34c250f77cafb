/*
 * Sets up and tears down each subsystem screen-test case, and offers helpers that put screens on
 * the window. init starts a new back end, with the demo data when asked, registers the scenes and
 * then signs in the chosen user. cleanup dismisses open alerts, destroys the window and runs the
 * deferred deletions, and only then releases the back end. The ScreenStack helpers build
 * navigations in the shown window and report whether the sign-in scene is on top.
 */
#include "SignedInScreenTest.h"

#include "AlertView.h"
#include "AppDelegate.h"
#include "HomeViewController.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

// Does nothing: the test only sees that it came.
class SignInStub : public ViewController
{
};

} // namespace

SignedInScreenTest::SignedInScreenTest(BackEnd backEnd, Scenes scenes, std::function<void()> registerScenes,
                                       TestUsers::DemoUser user)
    : m_backEnd(backEnd)
    , m_scenes(scenes)
    , m_registerScenes(std::move(registerScenes))
    , m_user(std::move(user))
{
}

void SignedInScreenTest::init()
{
    m_backend = std::make_unique<TestBackend>();
    QVERIFY(m_backend->start());
    if (m_backEnd == BackEnd::Demo)
        m_backend->loadDemoData();
    // Subsystem mode clears the storyboard so that only the sign-in stub and the given scenes
    // exist. WholeApp only resets the screens and adds the given scenes, without clearing the
    // storyboard.
    if (m_scenes == Scenes::Subsystem) {
        ScreenStack::registerWithSignInStub(m_registerScenes);
    } else {
        UiTest::resetScreens();
        m_registerScenes();
    }
    QVERIFY(TestUsers::signIn(m_user, m_backend.get()));
}

void SignedInScreenTest::cleanup()
{
    // An alert left open would otherwise answer into the next case's screens.
    for (AlertView *alert : AlertView::openAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    Window::destroyInstance();
    // Screens deleted later are destroyed here, before the back end is released on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_backend.reset();
}

namespace ScreenStack {

void registerWithSignInStub(const std::function<void()> &registerScenes)
{
    UiTest::resetScreens();
    Storyboard::clearForTesting();
    // These are registered after clearForTesting, so they are the only sign-in scenes when
    // registerScenes runs. signInShown recognises this stub by its loginNavi identifier.
    Storyboard::registerScene("Login", "loginNavi", [] { return new NavigationController(new SignInStub); });
    Storyboard::registerScene("Login", "loginVc", [] { return new SignInStub; });
    registerScenes();
}

std::unique_ptr<TestBackend> startSignedIn(const std::function<void()> &registerScenes)
{
    registerWithSignInStub(registerScenes);
    return TestUsers::startSignedIn(TestUsers::ZhangWei);
}

NavigationController *push(ViewController *screen)
{
    // A plain root screen sits under the pushed one, so the pushed screen has a screen beneath it,
    // as the home screen would give.
    auto *navigation = new NavigationController(new ViewController);
    Window::instance()->setRootViewController(navigation);
    Window::instance()->makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    return navigation;
}

HomeViewController *showHome(QPointer<NavigationController> *navigation)
{
    Window::instance()->makeKeyAndVisible();
    AppDelegate::instance()->loadHomeNavi();
    *navigation = AppDelegate::instance()->navi();
    // Null when loadHomeNavi left no navigation. A navigation whose first screen is not a
    // HomeViewController also gives null, through qobject_cast.
    if (!*navigation)
        return nullptr;
    return qobject_cast<HomeViewController *>((*navigation)->viewControllers().value(0));
}

void appearAgain(NavigationController *navigation)
{
    navigation->pushViewController(new ViewController, false);
    navigation->popViewController(false);
}

bool signInShown()
{
    // exists() is checked before instance(), so with no window the answer is false. An empty
    // presentation list means nothing is presented over the window.
    if (!Window::exists() || Window::instance()->presentedViewControllers().isEmpty())
        return false;
    return Window::instance()->topmostViewController()->sceneIdentifier() == QLatin1String("loginNavi");
}

} // namespace ScreenStack

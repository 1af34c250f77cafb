// Screens, navigation stacks, the window and the storyboard registry: the lifecycle order that
// screens rely on, segues with prepare, presentation, and the deferred deletion of screens that
// still wait for answers.
#include "NavigationController.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "ViewController.h"
#include "Window.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

// Function-local static shared by every Screen, so the hooks of all screens append to one ordered
// list. It outlives each test, which is why init and the tests clear it before the step whose
// order they compare.
QStringList &journal()
{
    static QStringList events;
    return events;
}

// Writes each lifecycle hook to the journal as "<name>.<hook>", and remembers the identifier and
// sender its prepareForSegue saw. When the segue's destination is also a Screen, it stamps "from
// <name>" into that destination. A test can then see that prepare ran and reached the screen that
// was finally shown.
class Screen : public ViewController
{
    Q_OBJECT
public:
    explicit Screen(const QString &name) : m_name(name) { setObjectName(name); }
    QString m_name;
    QString m_prepared;
    QObject *m_preparedSender = nullptr;
    QString m_handedOver;

protected:
    void viewDidLoad() override { journal() << m_name + QStringLiteral(".load"); }
    void viewWillAppear(bool) override { journal() << m_name + QStringLiteral(".willAppear"); }
    void viewDidAppear(bool) override { journal() << m_name + QStringLiteral(".didAppear"); }
    void viewWillDisappear(bool) override { journal() << m_name + QStringLiteral(".willDisappear"); }
    void viewDidDisappear(bool) override { journal() << m_name + QStringLiteral(".didDisappear"); }
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override
    {
        m_prepared = segue.identifier();
        m_preparedSender = sender;
        // qobject_cast yields null for a destination that is not a Screen, so the handover is then
        // skipped rather than written through a wrong type.
        if (auto *next = qobject_cast<Screen *>(segue.destinationViewController()))
            next->m_handedOver = QStringLiteral("from ") + m_name;
    }
};

// A distinct subclass with a fixed name. The registered Login factory builds it, so
// qobject_cast<OtherScreen *> picks out the screen the segue created and never the root Screen
// that performed it.
class OtherScreen : public Screen
{
    Q_OBJECT
public:
    OtherScreen() : Screen(QStringLiteral("other")) {}
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function. It drops the window singleton, the storyboard registrations
    // and the journal, so each test starts from a fresh Window::instance() with no scenes or
    // segues left by an earlier test or data row.
    void init()
    {
        Window::destroyInstance();
        Storyboard::clearForTesting();
        journal().clear();
    }

    void pushAndPopCallTheHooksInOrder()
    {
        auto *root = new Screen(QStringLiteral("a"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        // Showing the window gives the root exactly load, then willAppear, then didAppear.
        QCOMPARE(journal(), QStringList({"a.load", "a.willAppear", "a.didAppear"}));

        journal().clear();
        auto *b = new Screen(QStringLiteral("b"));
        navigation->pushViewController(b, true);
        // Push order: the incoming screen loads first, then both will-hooks with the outgoing one
        // first, then both did-hooks in the same outgoing-then-incoming order.
        QCOMPARE(journal(), QStringList({"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
        QCOMPARE(UiTest::navigationStack(navigation).size(), 2);
        QVERIFY(navigation->navigationBar()->backButton()->isVisible());
        QVERIFY(b->isVisible());
        QVERIFY(!root->isVisible());
        // The screen gets the area below the bar.
        QCOMPARE(b->geometry(), QRect(0, 0, Window::DefaultWidth, Window::DefaultHeight - NavigationBar::Height));

        journal().clear();
        UiTest::tap(navigation->navigationBar()->backButton());
        // A pop follows the push order without any load, because the uncovered screen was loaded
        // long ago.
        QCOMPARE(journal(), QStringList({"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
        QCOMPARE(navigation->viewControllers(), QList<ViewController *>({root}));
        QVERIFY(!navigation->navigationBar()->backButton()->isVisible());

        // A popped screen with nothing pending goes away.
        QPointer<Screen> popped(b);
        // QTRY_VERIFY keeps processing events until the pointer clears, so the popped screen may
        // be deleted later rather than inside the pop itself.
        QTRY_VERIFY(popped.isNull());
    }

    void popToRootDiscardsEverythingAbove()
    {
        auto *root = new Screen(QStringLiteral("a"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        QPointer<Screen> b = new Screen(QStringLiteral("b"));
        QPointer<Screen> c = new Screen(QStringLiteral("c"));
        navigation->pushViewController(b, false);
        navigation->pushViewController(c, false);
        journal().clear();
        // b sat under c and was never on screen, so it gets no hooks; only c and the root appear
        // in the journal.
        navigation->popToRootViewController(true);
        // Only the screen that was shown and the one now shown hear of it.
        QCOMPARE(journal(), QStringList({"c.willDisappear", "a.willAppear", "c.didDisappear", "a.didAppear"}));
        // Every screen above the root is deleted, including b, which received no disappear hooks.
        QTRY_VERIFY(b.isNull() && c.isNull());
    }

    void barFollowsTheTopScreen()
    {
        auto *root = new Screen(QStringLiteral("a"));
        root->setTitle(QStringLiteral("工单"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        QCOMPARE(navigation->navigationBar()->titleText(), QStringLiteral("工单"));

        auto *b = new Screen(QStringLiteral("b"));
        auto *search = new QPushButton(QStringLiteral("查询"));
        search->setObjectName(QStringLiteral("searchButton"));
        b->setRightBarButtons({search});
        navigation->pushViewController(b, false);
        b->setTitle(QStringLiteral("查询工单"));
        // The title is set after the push and the bar still changes, so the bar follows later
        // title changes of the top screen, not only its title at push time.
        QCOMPARE(navigation->navigationBar()->titleText(), QStringLiteral("查询工单"));
        QVERIFY(search->isVisible());
        UiTest::grab(Window::instance(), QStringLiteral("navigation-bar.png"));

        b->setHidesBackButton(true);
        // The top screen's own flag hides the back button even though the stack holds two screens.
        QVERIFY(!navigation->navigationBar()->backButton()->isVisible());

        navigation->setNavigationBarHidden(true);
        // With the bar hidden, the screen takes the whole window: DefaultHeight instead of
        // DefaultHeight - NavigationBar::Height.
        QCOMPARE(b->geometry(), QRect(0, 0, Window::DefaultWidth, Window::DefaultHeight));

        // A screen that changes its bar buttons drops the old ones.
        QPointer<QPushButton> oldButton(search);
        auto *map = new QPushButton(QStringLiteral("地图"));
        b->setRightBarButtons({map});
        // isVisibleTo is checked against the bar rather than isVisible, because the bar itself is
        // hidden at this point and isVisible would then be false.
        QVERIFY(map->isVisibleTo(navigation->navigationBar()));
        // The replaced button is deleted, possibly later, hence QTRY_VERIFY.
        QTRY_VERIFY(oldButton.isNull());

        navigation->setNavigationBarHidden(false);
        navigation->popViewController(false);
        // After b is popped, its bar buttons leave the bar and the root's title comes back.
        QVERIFY(!map->isVisibleTo(navigation->navigationBar()));
        QCOMPARE(navigation->navigationBar()->titleText(), QStringLiteral("工单"));
    }

    // Both rows run the same test, once as a push segue and once as a modal segue.
    void segueCallsPrepareThenShowsTheDestination_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("push") << false;
        QTest::newRow("modal") << true;
    }

    void segueCallsPrepareThenShowsTheDestination()
    {
        QFETCH(bool, modal);
        // Registers a factory for scene "loginVc" of storyboard "Login". The segue below, keyed
        // under "Screen", points to that scene, so that performSegue on a Screen can find it.
        Storyboard::registerScene(QStringLiteral("Login"), QStringLiteral("loginVc"),
                                  [] { return new OtherScreen; });
        Storyboard::registerSegue(QStringLiteral("Screen"), QStringLiteral("loginSegue"), QStringLiteral("Login"),
                                  QStringLiteral("loginVc"),
                                  modal ? Storyboard::SegueKind::Modal : Storyboard::SegueKind::Push);
        auto *root = new Screen(QStringLiteral("wait"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();

        QObject sender;
        // prepareForSegue must receive this identifier and exactly this sender pointer.
        root->performSegue(QStringLiteral("loginSegue"), &sender);
        QCOMPARE(root->m_prepared, QStringLiteral("loginSegue"));
        QCOMPARE(root->m_preparedSender, &sender);

        auto *shown = qobject_cast<OtherScreen *>(Window::instance()->topmostViewController());
        // A modal segue puts the new screen on top of the window and leaves the navigation stack
        // at its single root. A push segue makes it the navigation's top screen instead.
        if (modal) {
            QVERIFY(shown);
            QCOMPARE(navigation->viewControllers().size(), 1);
        } else {
            shown = qobject_cast<OtherScreen *>(navigation->topViewController());
            QVERIFY(shown);
        }
        // "from wait" comes from the root's name, which shows that prepare received the same
        // object that was then shown.
        QCOMPARE(shown->m_handedOver, QStringLiteral("from wait"));
        // The created screen carries the scene identifier it was registered under.
        QCOMPARE(shown->sceneIdentifier(), QStringLiteral("loginVc"));
        QVERIFY(shown->isAppeared());
    }

    // Neither an unknown segue name nor a segue whose scene is not registered shows anything.
    // prepare is never called either, as m_prepared stays empty, so it only runs once a
    // destination can be built.
    void unknownScenesAndSeguesShowNothing()
    {
        QVERIFY(!Storyboard::instantiate(QStringLiteral("Home"), QStringLiteral("HomeNavi")));
        auto *root = new Screen(QStringLiteral("wait"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        root->performSegue(QStringLiteral("nowhere"), nullptr);
        Storyboard::registerSegue(QStringLiteral("Screen"), QStringLiteral("toMissing"), QStringLiteral("Home"),
                                  QStringLiteral("HomeNavi"), Storyboard::SegueKind::Push);
        root->performSegue(QStringLiteral("toMissing"), nullptr);
        QCOMPARE(root->m_prepared, QString());
        QCOMPARE(navigation->viewControllers().size(), 1);
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
    }

    void presentAndDismiss()
    {
        auto *root = new Screen(QStringLiteral("home"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        journal().clear();

        auto *login = new Screen(QStringLiteral("login"));
        root->presentViewController(login, true);
        QCOMPARE(journal(), QStringList({"login.load", "home.willDisappear", "login.willAppear",
                                         "home.didDisappear", "login.didAppear"}));
        // The presenter recorded is the navigation controller holding root, not root itself.
        QCOMPARE(login->presentingViewController(), navigation);
        QCOMPARE(Window::instance()->topmostViewController(), login);

        // Presenting again while something is presented is refused.
        QPointer<Screen> second = new Screen(QStringLiteral("second"));
        root->presentViewController(second, true);
        QCOMPARE(Window::instance()->topmostViewController(), login);
        // A presentation that is refused still deletes the screen it was given.
        QTRY_VERIFY(second.isNull());

        journal().clear();
        QPointer<Screen> gone(login);
        login->dismissViewController(true);
        // Dismissing mirrors presenting: the presented screen's will-hook comes first, then the
        // uncovered one's, then the did-hooks in the same order.
        QCOMPARE(journal(), QStringList({"login.willDisappear", "home.willAppear", "login.didDisappear", "home.didAppear"}));
        QCOMPARE(Window::instance()->topmostViewController(), navigation);
        QTRY_VERIFY(gone.isNull());
    }

    // A screen that is not in the window cannot present. The screen it was asked to present is
    // deleted, and detached, which nothing owns, is deleted by hand.
    void screensOffTheWindowCannotPresent()
    {
        Window::instance()->makeKeyAndVisible();
        auto *detached = new Screen(QStringLiteral("detached"));
        QPointer<Screen> login = new Screen(QStringLiteral("login"));
        detached->presentViewController(login, true);
        QTRY_VERIFY(login.isNull());
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        delete detached;
    }

    void newRootDiscardsTheOldOneAndWhatWasPresentedOverIt()
    {
        auto *home = new NavigationController(new Screen(QStringLiteral("home")));
        Window::instance()->setRootViewController(home);
        Window::instance()->makeKeyAndVisible();
        auto *loginNavi = new NavigationController(new Screen(QStringLiteral("login")));
        home->topViewController()->presentViewController(loginNavi, true);

        QPointer<NavigationController> oldHome(home), oldLogin(loginNavi);
        auto *freshHome = new NavigationController(new Screen(QStringLiteral("home2")));
        journal().clear();
        Window::instance()->setRootViewController(freshHome);
        // Only the screen on top (the presented login) and the new root get hooks; the covered old
        // home gets none.
        QCOMPARE(journal(), QStringList({"login.willDisappear", "home2.willAppear", "login.didDisappear", "home2.didAppear"}));
        QCOMPARE(Window::instance()->presentedViewControllers().size(), 0);
        // Replacing the root discards both the old root and what was presented over it.
        QTRY_VERIFY(oldHome.isNull() && oldLogin.isNull());
    }

    void discardedScreenWaitsForItsPendingAnswers()
    {
        auto *root = new Screen(QStringLiteral("a"));
        auto *navigation = new NavigationController(root);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();

        // A screen inside a presented navigation holds an answer it still waits for.
        auto *inner = new Screen(QStringLiteral("login"));
        auto *loginNavi = new NavigationController(inner);
        root->presentViewController(loginNavi, false);
        // The KeepAlive stands for an answer inner still waits for. It is held through unique_ptr
        // so the test can release it at a chosen point.
        auto hold = std::make_unique<ViewController::KeepAlive>(inner->keepAlive());

        QPointer<Screen> innerAlive(inner);
        QPointer<NavigationController> naviAlive(loginNavi);
        loginNavi->dismissViewController(false);
        // Dismissal marks the navigation as discarded at once, while deletion waits for the hold.
        QVERIFY(loginNavi->isDiscarded());
        UiTest::settle();
        QVERIFY2(innerAlive && naviAlive, "a screen waiting for an answer must outlive its dismissal");

        hold.reset(); // the answer has arrived and its callback returned
        // Once the last hold is released, both the inner screen and its navigation are deleted.
        QTRY_VERIFY(innerAlive.isNull() && naviAlive.isNull());
    }

    void screenTakenBackIsNotDeletedByItsOldDiscard()
    {
        // The home navigation is replaced while it still waits for an answer, then installed again
        // before the answer comes: it must survive the answer.
        auto *home = new NavigationController(new Screen(QStringLiteral("home")));
        Window::instance()->setRootViewController(home);
        Window::instance()->makeKeyAndVisible();
        auto hold = std::make_unique<ViewController::KeepAlive>(home->topViewController()->keepAlive());
        Window::instance()->setRootViewController(new Screen(QStringLiteral("login")));
        QVERIFY(home->isDiscarded());
        QPointer<NavigationController> alive(home);
        // Installing it again must cancel the earlier discard. Otherwise releasing the hold on the
        // next line would delete the current root.
        Window::instance()->setRootViewController(home);
        hold.reset();
        UiTest::settle();
        QVERIFY(alive);
        QCOMPARE(Window::instance()->rootViewController(), home);
        QVERIFY(home->isVisible());
    }

    void screenPoppedAndPushedAgainStays()
    {
        auto *navigation = new NavigationController(new Screen(QStringLiteral("a")));
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        QPointer<Screen> b = new Screen(QStringLiteral("b"));
        navigation->pushViewController(b, false);
        navigation->popViewController(false);
        // Pushed again before any events run, so the pending deletion from the pop must not take
        // effect.
        navigation->pushViewController(b, false);
        UiTest::settle();
        QVERIFY(b);
        QCOMPARE(navigation->topViewController(), b.data());
    }

    // A hold released on a screen that was never discarded must leave it alone. Here a plain
    // Screen is the root, and the window is not even shown.
    void holdsOnLiveScreensDeleteNothing()
    {
        auto *root = new Screen(QStringLiteral("a"));
        Window::instance()->setRootViewController(root);
        {
            ViewController::KeepAlive hold = root->keepAlive();
            Q_UNUSED(hold);
        }
        UiTest::settle();
        QCOMPARE(Window::instance()->rootViewController(), root);
    }
};

FIELDPAD_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"

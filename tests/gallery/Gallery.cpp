#include "Gallery.h"

#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "DIYButton.h"
#include "DIYTextField.h"
#include "GestureDrawing.h"
#include "GesturePasswordController.h"
#include "GesturePasswordView.h"
#include "HomeViewController.h"
#include "Keychain.h"
#include "LoginViewController.h"
#include "NavigationController.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "TentacleView.h"
#include "TestBackend.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

namespace Gallery {

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool running(QWidget *root)
{
    const auto animations = root->findChildren<QAbstractAnimation *>();
    for (QAbstractAnimation *animation : animations) {
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
            return true;
    }
    return false;
}

// docs/screens/README.md: every picture with its caption, so that the folder reads on its own.
bool writeIndex(const QString &dir, const QList<Screen> &shot)
{
    QFile file(QDir(dir).filePath(QStringLiteral("README.md")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "# Screen gallery\n\n"
           "Every screen of the app at 768 × 1024, against the sandbox's demo data, signed in as the demo\n"
           "user zhangwei (张伟, 北京分公司). Made by `scripts/gallery`; do not edit by hand.\n\n";
    for (const Screen &screen : shot)
        out << "## " << screen.name << "\n\n" << screen.caption << "\n\n![" << screen.name << "](" << screen.name
            << ".png)\n\n";
    return file.error() == QFile::NoError;
}

} // namespace

// ---- Context -----------------------------------------------------------------------------------

void Context::forgetUser()
{
    TestUsers::nobodySignedIn();
}

void Context::launch()
{
    Window::destroyInstance();
    AppDelegate::instance()->setNavi(nullptr);
    Window::instance()->setRootViewController(Storyboard::instantiate(QStringLiteral("Main"), QStringLiteral("WaitNavi")));
    Window::instance()->makeKeyAndVisible();
}

bool Context::toSignIn()
{
    forgetUser();
    launch();
    auto *login = shownAs<LoginViewController>();
    if (!login)
        return fail(QStringLiteral("the launch did not open the sign-in screen"));
    if (!waitFor([login] { return !login->orgNames().isEmpty(); }))
        return fail(QStringLiteral("the sign-in screen got no organisation list"));
    return true;
}

bool Context::toNewPattern()
{
    if (!toSignIn())
        return false;
    auto *login = shownAs<LoginViewController>();
    UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("nameField")), userName());
    UiTest::type(UiTest::find<DIYTextField>(login, QStringLiteral("pwdField")), password());
    UiTest::tap(UiTest::find<QPushButton>(login, QStringLiteral("loginButton")));
    auto *gesture = shownAs<GesturePasswordController>();
    if (!gesture || gesture->type() != GesturePasswordTypeCreate)
        return fail(QStringLiteral("the sign-in did not open the gesture screen to make a pattern"));
    return waitFor([gesture] { return gesture->gesturePasswordView()->tentacleView()->isEnabled(); })
        || fail(QStringLiteral("the gesture screen takes no drawing"));
}

bool Context::toHome()
{
    launch();
    ViewController *first = nullptr;
    waitFor([&] {
        first = shown();
        return qobject_cast<LoginViewController *>(first) || qobject_cast<GesturePasswordController *>(first);
    });
    if (qobject_cast<LoginViewController *>(first)) {
        if (!toNewPattern() || !draw(pattern()) || !draw(pattern()))
            return false;
    } else if (!draw(pattern())) {
        return false;
    }
    auto *home = shownAs<HomeViewController>();
    if (!home)
        return fail(QStringLiteral("the pattern did not lead home"));
    if (!waitFor([home] { return home->myTaskBtn()->BadgeNum() > 0; }))
        return fail(QStringLiteral("home shows no badges"));
    if (!waitFor([home] { return !home->image().isNull(); }))
        return fail(QStringLiteral("the drawer got no picture"));
    return true;
}

bool Context::pushOnHome(ViewController *screen)
{
    if (!toHome()) {
        screen->deleteLater();
        return false;
    }
    shownAs<HomeViewController>()->navigationController()->pushViewController(screen, true);
    return true;
}

ViewController *Context::shown()
{
    auto *navi = qobject_cast<NavigationController *>(Window::instance()->topmostViewController());
    return navi ? navi->topViewController() : Window::instance()->topmostViewController();
}

bool Context::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool Context::settle(int timeoutMs)
{
    // qWaitFor returns at once when nothing animates, without running the event loop: work that
    // is due now would miss the picture. A list lays out its rows on a zero-time timer after its
    // model changes, and until then paints none of them (only its header).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return waitFor([] { return !running(Window::instance()); }, timeoutMs);
}

bool Context::draw(const QString &digits)
{
    auto *gesture = shownAs<GesturePasswordController>();
    if (!gesture)
        return fail(QStringLiteral("no gesture screen to draw on"));
    TentacleView *grid = gesture->gesturePasswordView()->tentacleView();
    if (!waitFor([grid] { return grid->isEnabled(); }))
        return fail(QStringLiteral("the gesture screen takes no drawing"));
    GestureTest::drawDigits(grid, digits);
    return true;
}

bool Context::fail(const QString &why)
{
    m_error = why;
    return false;
}

// ---- Running -----------------------------------------------------------------------------------

int run(const QStringList &names, const QString &dir)
{
    for (const QString &name : names) {
        const bool known = std::any_of(screens().cbegin(), screens().cend(),
                                       [&](const Screen &screen) { return screen.name == name; });
        if (!known) {
            err() << "gallery: no screen named " << name << Qt::endl;
            return 1;
        }
    }
    if (!QDir().mkpath(dir)) {
        err() << "gallery: cannot make " << dir << Qt::endl;
        return 1;
    }

    TestBackend backend;
    if (!backend.start()) {
        err() << "gallery: the back end did not start" << Qt::endl;
        return 1;
    }
    backend.loadDemoData();
    UiTest::resetScreens();
    // The launch steps once, as the program runs them: the bar's look, notifications, push.
    AppDelegate::instance()->didFinishLaunchingWithOptions({});

    Context context(backend);
    QList<Screen> shot;
    int failures = 0;
    for (const Screen &screen : screens()) {
        if (!names.isEmpty() && !names.contains(screen.name))
            continue;
        UiTest::resetScreens();
        AttendanceClock::stop();
        const bool ready = screen.prepare(context)
            && (!screen.atRest || Context::settle() || context.fail(QStringLiteral("the window did not come to rest")));
        const QString path = QDir(dir).filePath(screen.name + QStringLiteral(".png"));
        if (!ready) {
            err() << "gallery: " << screen.name << ": " << context.error() << Qt::endl;
            ++failures;
            continue;
        }
        const QImage picture = Window::instance()->grab().toImage();
        if (picture.size() != QSize(Window::DefaultWidth, Window::DefaultHeight) || !picture.save(path)) {
            err() << "gallery: " << screen.name << ": cannot write a " << Window::DefaultWidth << "x"
                  << Window::DefaultHeight << " picture to " << path << Qt::endl;
            ++failures;
            continue;
        }
        shot << screen;
    }
    AttendanceClock::stop();
    Window::destroyInstance();
    if (names.isEmpty() && failures == 0 && !writeIndex(dir, shot)) {
        err() << "gallery: cannot write the index in " << dir << Qt::endl;
        ++failures;
    }
    return failures;
}

} // namespace Gallery

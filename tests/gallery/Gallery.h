#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class NavigationController;
class TestBackend;
class ViewController;
class QWidget;

// The screen gallery: every screen of the app, offscreen at 768 × 1024 against the sandbox's demo
// data, in the state a user sees it, written as PNGs (docs/screens, by scripts/gallery).
//
// A screen is one entry of the table in GalleryScreens.cpp: a file name, a caption and a function
// that brings the window there through the app's own scenes. A new screen adds one entry.
namespace Gallery {

class Context;

struct Screen
{
    QString name;    // the PNG's file name, without ".png"
    QString caption; // one line for the index
    // Puts Window::instance() into the state to be pictured; false, with Context::fail, when the
    // app did not get there.
    std::function<bool(Context &)> prepare;
    // Pictured once the window has come to rest; false pictures it at once (the launch scene
    // lasts only until its decision).
    bool atRest = true;
};

// The gallery's table, in the order of the index.
const QList<Screen> &screens();

// What the entries share: the in-process back end with the demo data, and the ways through the
// app's scenes that several screens start from. Each entry starts from scratch (no window); the
// demo user stays signed in at the back end between entries.
class Context
{
public:
    explicit Context(TestBackend &backend) : m_backend(backend) { }

    TestBackend &backend() { return m_backend; }

    // The demo user the pictures show: 张伟 of 北京分公司.
    static QString userName() { return QStringLiteral("zhangwei"); }
    static QString password() { return QStringLiteral("123456"); }
    static QString pattern() { return QStringLiteral("03678"); }

    // A first start on this tablet: no stored user, password or pattern.
    void forgetUser();
    // Starts the app as it starts: the launch scene becomes the root and decides.
    void launch();
    // The launch up to the sign-in screen with its organisation list, for a first start.
    bool toSignIn();
    // From a first start through the password sign-in to the gesture screen that makes a pattern.
    bool toNewPattern();
    // Signed in and on home with its badges and the drawer's picture loaded: the first time through
    // the password and a new pattern, later by drawing the pattern at launch.
    bool toHome();
    // Pushes a screen onto the home navigation, as the drawer's entries do.
    bool pushOnHome(ViewController *screen);

    // The screen the user sees: the top of the topmost navigation.
    static ViewController *shown();
    template<typename T> T *shownAs(int timeoutMs = 10000)
    {
        T *screen = nullptr;
        waitFor([&] { return (screen = qobject_cast<T *>(shown())) != nullptr; }, timeoutMs);
        return screen;
    }
    // Runs the event loop until condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Waits for the window to come to rest: no animation running, no overlay fading.
    static bool settle(int timeoutMs = 5000);
    // Draws a pattern on the gesture screen shown, once it takes drawings.
    bool draw(const QString &digits);

    bool fail(const QString &why);
    QString error() const { return m_error; }

private:
    TestBackend &m_backend;
    QString m_error;
};

// Writes one PNG per screen named (all when names is empty) into dir; returns the number that
// failed, and says which and why on stderr.
int run(const QStringList &names, const QString &dir);

} // namespace Gallery

#pragma once

// The fixture of a subsystem's screen tests (each subsystem's kit derives its own from it). Each
// case gets a fresh in-process back end (with the demo data behind the scripts where asked), the
// subsystem's scenes with a stand-in for the shell's sign-in (or the shell's own scenes too) and
// the chosen demo user (zhangwei unless another is named) signed in; after it the alerts still
// open are dismissed, the window goes with its screens (and what they left to delete), and the
// back end stops. A test derives from the subsystem's fixture and adds its own init()/cleanup()
// only for what it does besides, calling these first.
#include "TestBackend.h"
#include "TestUsers.h"

#include <QObject>

#include <functional>
#include <memory>

class HomeViewController;
class NavigationController;
class ViewController;

template<typename T>
class QPointer;

class SignedInScreenTest : public QObject
{
    Q_OBJECT

public:
    // Scripted: the back end answers what the case scripts and nothing else. Demo: the demo data
    // answers behind the scripts, for flows over several screens.
    enum class BackEnd { Scripted, Demo };
    // Subsystem: the subsystem's scenes with a sign-in stand-in in place of the shell's. WholeApp:
    // the shell's own scenes too, for flows that begin on the home screen.
    enum class Scenes { Subsystem, WholeApp };

protected:
    SignedInScreenTest(BackEnd backEnd, Scenes scenes, std::function<void()> registerScenes,
                       TestUsers::DemoUser user = TestUsers::ZhangWei);

    std::unique_ptr<TestBackend> m_backend;

protected Q_SLOTS:
    void init();
    void cleanup();

private:
    BackEnd m_backEnd;
    Scenes m_scenes;
    std::function<void()> m_registerScenes;
    TestUsers::DemoUser m_user;
};

// Screens on the window as their openers put them there, for the subsystems' tests.
namespace ScreenStack {

// Only the app's own scenes, with the sign-in ("loginNavi", "loginVc") replaced by a stand-in
// that does nothing, so that an expired sign-in can be seen arriving; then registerScenes.
void registerWithSignInStub(const std::function<void()> &registerScenes);

// A fresh in-process back end, the scenes as registerWithSignInStub leaves them and zhangwei
// signed in; null when any of it fails. For a program that keeps one back end for all its cases.
std::unique_ptr<TestBackend> startSignedIn(const std::function<void()> &registerScenes);

// The screen pushed onto a navigation with a screen under it (the home screen's place), in the
// shown window.
NavigationController *push(ViewController *screen);

// The home screen as the app shows it once signed in: the home navigation in the shown window,
// its navigation put in *navigation; null when either did not come.
HomeViewController *showHome(QPointer<NavigationController> *navigation);

// The screen on top of navigation comes into view again: a screen pushed over it and popped.
void appearAgain(NavigationController *navigation);

// The expired sign-in arrived: the sign-in is presented over the window.
bool signInShown();

} // namespace ScreenStack

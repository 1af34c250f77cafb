#pragma once

#include "TestUsers.h"
#include "ViewController.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AlertView;
class DIYSelectView;
class NavigationController;
class QElapsedTimer;
class QPushButton;

// Driving screens through their real widgets.
namespace UiTest {

// The first descendant of root (root itself included) with that objectName, or nullptr.
template<typename T = QWidget>
T *find(QWidget *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        if (auto *self = qobject_cast<T *>(root))
            return self;
    return root->findChild<T *>(name);
}

// A tap: press and release at the widget's centre (or at pos, in the widget), as a finger would
// give it: at that point of the window, to whatever lies there. A widget that is hidden, outside
// its window, clipped by a parent or covered by another at that point is not tapped: the test
// fails with the reason (see tappable).
void tap(QWidget *widget);
void tapAt(QWidget *widget, QPoint pos);
// Why a tap at pos (in widget) would not reach widget, or an empty string when it would: the
// widget found at that point of its window must be widget itself or one of its children.
QString tappable(QWidget *widget, QPoint pos);

// The open alert titled title (the one on top), or nullptr; and a tap on its button of that title,
// false when there is no such alert or button.
AlertView *openAlert(const QString &title);
bool tapAlertButton(const QString &alertTitle, const QString &buttonTitle);

// Taps row (an index of the list's entries) of an open flat choice list, scrolled into view first.
bool chooseRow(DIYSelectView *list, int row);

// Begins typing in field as a tap on it would: its window active, the field focused. False when
// the window never became active or the field did not take the focus.
bool startTyping(QWidget *field);

// Types text into the focused editor of widget: ASCII as key presses, anything else as one
// input-method commit (QTest::keyClicks cannot send Chinese).
void type(QWidget *widget, const QString &text);

// Waits until a progress overlay anywhere in the window (or under root) shows text.
bool waitForHudText(const QString &text, int timeoutMs = 5000, QWidget *root = nullptr);
// The text the visible progress overlay shows, or a null string when none is visible.
QString visibleHudText(QWidget *root = nullptr);

// Checks a delay without a wall-clock upper bound, so that a busy machine cannot fail it. Call it
// as soon as the action that set a delay of delayMs going has visibly happened (a text showing
// that is hidden after a delay, say), with `since` started before that action; done() must turn
// true in the delay's own timer callback, not later. It waits until a timer of delayMs + 10 %,
// started now, fires, and returns what went wrong, or an empty string when done() first held
//  - no earlier than delayMs after `since` (less 5 %, as early as a coarse timer may fire), and
//  - by the time that timer fired: timers fire in the order they fall due however late the event
//    loop gets to them, and the delay's own timer fell due first.
QString checkDelay(const QElapsedTimer &since, int delayMs, const std::function<bool()> &done);

// Runs what one turn of the event loop would: everything already posted (queued calls, deferred
// deletions), without waiting for anything that is still to come.
void settle();

// For seeing that something a timer would do has not happened: returns once a timer of ms,
// started now, has fired. Every timer falling due before it has fired by then, however busy the
// machine (timers fire in the order they fall due).
void waitForTimersDue(int ms);

// An outcome's text stays to be read: text shows in an overlay (anywhere in the window, or under
// root), is still shown once a timer of oldDelayMs (the shorter time it used to stay), started
// when it showed, has fired, and goes at once at a tap on the overlay. What went wrong, or an
// empty string.
QString checkReadable(const QString &text, int oldDelayMs, QWidget *root = nullptr);

// Whether an overlay anywhere in the window (or under root) is showing and not yet going: false
// from the moment a hide takes effect, before its fade ends.
bool hudShowing(QWidget *root = nullptr);

// The class names of a navigation stack, bottom first.
QStringList navigationStack(const NavigationController *navigation);

// Saves a picture of the widget (for looking at a screen; not an assertion).
void grab(QWidget *widget, const QString &fileName);

using TestUsers::SecretStoreWaitMs;

// The secret store answers in the order it was asked: once this read of an item nobody uses is
// answered, whatever a screen asked of the store before has been answered and handled.
bool keychainSettled();

// A plain root screen for what comes up over screens (alerts, sheets): a view with one button in
// the middle, to see whether touches pass to what is underneath.
class PlainScreen : public ViewController
{
public:
    QPushButton *button = nullptr;

protected:
    void viewDidLoad() override;
};
// Makes a PlainScreen the root of the shown window and waits until it is on screen; nullptr when
// the window never showed. Window::destroyInstance() takes it away again.
PlainScreen *showPlainScreen();

// A fresh start between test cases: no window, no home navigation, the app's own scenes only.
void resetScreens();
using TestUsers::clearUserDefaults;

} // namespace UiTest

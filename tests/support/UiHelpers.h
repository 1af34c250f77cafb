#pragma once

#include "TestUsers.h"
#include "TestWaits.h"
#include "ViewController.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class AlertView;
class DIYSelectView;
class NavigationController;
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

// The event-loop waits of the widget-free kit, under the names the screen tests know.
using TestWaits::checkDelay;
using TestWaits::settle;
using TestWaits::waitForTimersDue;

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

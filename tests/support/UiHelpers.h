#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class NavigationController;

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

// A tap: press and release at the widget's centre (or at pos, in the widget).
void tap(QWidget *widget);
void tapAt(QWidget *widget, QPoint pos);

// Types text into the focused editor of widget: ASCII as key presses, anything else as one
// input-method commit (QTest::keyClicks cannot send Chinese).
void type(QWidget *widget, const QString &text);

// Waits until a progress overlay anywhere in the window (or under root) shows text.
bool waitForHudText(const QString &text, int timeoutMs = 5000, QWidget *root = nullptr);
// The text the visible progress overlay shows, or a null string when none is visible.
QString visibleHudText(QWidget *root = nullptr);

// The class names of a navigation stack, bottom first.
QStringList navigationStack(const NavigationController *navigation);

// Saves a picture of the widget (for looking at a screen; not an assertion).
void grab(QWidget *widget, const QString &fileName);

// A fresh start between test cases: no window, no home navigation, the app's own scenes only.
void resetScreens();
// Empties the user defaults (and writes that out).
void clearUserDefaults();

} // namespace UiTest

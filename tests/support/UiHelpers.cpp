/*
 * Drives screens under test as a finger and keyboard would. tappable decides, from the widget the
 * window holds at a point, whether a tap would reach a widget. tapAt scrolls enclosing scroll
 * areas and waits up to five seconds for the way to clear, and otherwise fails the test with
 * tappable's reason; chooseRow and tapAlertButton build on it. The overlay helpers look under an
 * optional root first and then under the app window, without creating a window. The remaining
 * helpers read navigation stacks, save pictures, probe the secret store, and show or reset screens
 * between cases.
 */
#include "UiHelpers.h"

#include "AlertView.h"
#include "AppDelegate.h"
#include "DIYSelectView.h"
#include "Keychain.h"
#include "MainScenes.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "Storyboard.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace UiTest {

namespace {

// Names a widget for failure messages: its objectName, or its class name when that is empty. A
// button with text also gets the first 20 characters of that text in quotes, e.g. QPushButton
// "OK".
QString describeWidget(const QWidget *w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *button = qobject_cast<const QAbstractButton *>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text().left(20));
    return name;
}

// The widget a finger at pos (in widget) lands on: what the window holds at that point.
QWidget *widgetUnder(QWidget *widget, QPoint pos)
{
    QWidget *window = widget->window();
    const QPoint inWindow = widget->mapTo(window, pos);
    // A point outside the window has no widget under it, and nullptr tells the caller so.
    if (!window->rect().contains(inWindow))
        return nullptr;
    QWidget *found = window->childAt(inWindow);
    // childAt gives the innermost child at the point, or nullptr where only the window itself
    // lies, so the window is returned in that case.
    return found ? found : window;
}

} // namespace

// The checks run cheapest first and each gives its own reason: no widget, hidden within its window
// (the window itself is never reported hidden here), point outside the widget's rect, point
// outside the window, and finally something else lying there.
QString tappable(QWidget *widget, QPoint pos)
{
    if (!widget)
        return QStringLiteral("there is no widget to tap");
    QWidget *window = widget->window();
    if (widget != window && !widget->isVisibleTo(window))
        return QStringLiteral("%1 is hidden").arg(describeWidget(widget));
    if (!widget->rect().contains(pos))
        return QStringLiteral("the point (%1, %2) lies outside %3 (%4 x %5)")
            .arg(pos.x())
            .arg(pos.y())
            .arg(describeWidget(widget))
            .arg(widget->width())
            .arg(widget->height());
    const QPoint inWindow = widget->mapTo(window, pos);
    QWidget *found = widgetUnder(widget, pos);
    if (!found)
        return QStringLiteral("%1 at (%2, %3) of its window lies outside the window (%4 x %5)")
            .arg(describeWidget(widget))
            .arg(inWindow.x())
            .arg(inWindow.y())
            .arg(window->width())
            .arg(window->height());
    // A found widget that is widget itself or one of its descendants passes, because a child under
    // the point lies inside widget at that spot.
    if (found != widget && !widget->isAncestorOf(found)) {
        // A parent found there means that the widget is clipped by it at that point.
        const QString what = found->isAncestorOf(widget) ? QStringLiteral("clipped there by %1")
                                                         : QStringLiteral("covered there by %1");
        return QStringLiteral("%1 is not under the point (%2, %3) of its window: %4")
            .arg(describeWidget(widget))
            .arg(inWindow.x())
            .arg(inWindow.y())
            .arg(what.arg(describeWidget(found)));
    }
    // An empty string means the tap would reach widget.
    return {};
}

void tap(QWidget *widget)
{
    // A null widget fails the running test. The explicit return is needed because qFail only
    // records the failure and does not leave this function.
    if (!widget) {
        QTest::qFail("tap: there is no widget to tap", __FILE__, __LINE__);
        return;
    }
    // Aims at the rect's centre. QRect::center averages the inclusive edges, so a 100 x 44 button
    // is tapped at (49, 21).
    tapAt(widget, widget->rect().center());
}

namespace {

// A finger scrolls a page up or down to bring what it wants to tap into view. Only up and down:
// a page that cannot be dragged sideways keeps what lies beyond its right edge out of reach.
void scrollIntoView(QWidget *widget, QPoint pos)
{
    // Every enclosing scroll area whose content holds the widget is adjusted, innermost first, so
    // nested pages each bring the point into their own view.
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QPoint inContent = widget->mapTo(area->widget(), pos);
        const int top = area->verticalScrollBar()->value();
        const int height = area->viewport()->height();
        // Only a point outside the visible band scrolls, and then it is centred. With a 600-high
        // viewport at top 0, a point at y 1500 sets the bar to 1200; QScrollBar clamps any value
        // beyond its range.
        if (inContent.y() < top || inContent.y() >= top + height)
            area->verticalScrollBar()->setValue(inContent.y() - height / 2);
    }
}

} // namespace

void tapAt(QWidget *widget, QPoint pos)
{
    QString why = tappable(widget, pos);
    // Scrolling and waiting happen only when the first check fails, so a widget that can be tapped
    // at once costs no wait.
    if (!why.isEmpty() && widget) {
        scrollIntoView(widget, pos);
        // What moves away by itself (an overlay that fades, a panel that slides in) is waited
        // out as a user would; what stays in the way fails the tap.
        (void)QTest::qWaitFor([&] { return (why = tappable(widget, pos)).isEmpty(); }, 5000);
    }
    // why still holds the reason from the last check made, so the failure names what stayed in the
    // way.
    if (!why.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("tap: ") + why), __FILE__, __LINE__);
        return;
    }
    // The press and release go where a finger's would: to the innermost widget at the point, and
    // from there up to the widget if that one does not take them.
    QWidget *target = widgetUnder(widget, pos);
    // pos is mapped from widget to window and then into target's own coordinates, so the click
    // lands on the same window point whichever widget receives it.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(widget->window(), widget->mapTo(widget->window(), pos)));
}

bool chooseRow(DIYSelectView *list, int row)
{
    // Returns false without tapping when the list is null, not visible or has no table, or when
    // row has no valid index in column 0 (negative or past the end).
    if (!list || !list->isVisible() || !list->tableView())
        return false;
    QListView *table = list->tableView();
    const QModelIndex index = table->model()->index(row, 0);
    if (!index.isValid())
        return false;
    // scrollTo must come first, because visualRect is in viewport coordinates and only lies inside
    // the viewport once the row is scrolled in. True means the tap was attempted; a failed tap
    // shows up as a test failure.
    table->scrollTo(index);
    UiTest::tapAt(table->viewport(), table->visualRect(index).center());
    return true;
}

AlertView *openAlert(const QString &title)
{
    // Only the topmost alert, the last one in openAlerts, is matched. An alert with that title
    // lying beneath another gives nullptr.
    const QList<AlertView *> alerts = AlertView::openAlerts();
    if (alerts.isEmpty() || alerts.last()->title() != title)
        return nullptr;
    return alerts.last();
}

bool tapAlertButton(const QString &alertTitle, const QString &buttonTitle)
{
    AlertView *alert = openAlert(alertTitle);
    if (!alert)
        return false;
    // The first button whose title matches is used, found by objectName alertButtonN where N is
    // its index. If that widget is missing the function returns false and tries no later button.
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) != buttonTitle)
            continue;
        auto *button = UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(i));
        if (!button)
            return false;
        UiTest::tap(button);
        return true;
    }
    return false;
}

bool startTyping(QWidget *field)
{
    QWidget *window = field->window();
    // hasFocus is only true in an active window, so the window is activated and waited for first.
    // MouseFocusReason gives the focus a tap would give.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    field->setFocus(Qt::MouseFocusReason);
    return field->hasFocus();
}

void type(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::OtherFocusReason);
    QString ascii;
    // Runs of ASCII characters are gathered and sent in a single keyClicks call. The run is
    // flushed before each other character, so the typed order is kept.
    auto flushAscii = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(widget, ascii);
        ascii.clear();
    };
    for (const QChar c : text) {
        // For example, "ab中c" becomes keyClicks "ab", then a commit of "中", then keyClicks "c".
        // Each non-ASCII QChar is sent as its own commit event.
        if (c.unicode() < 0x80) {
            ascii += c;
            continue;
        }
        flushAscii();
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        QApplication::sendEvent(widget, &event);
    }
    // Sends whatever ASCII is left after the last non-ASCII character.
    flushAscii();
}

namespace {

QWidget *visibleHud(QWidget *root)
{
    // root is searched before the window, so when both show an overlay, the one under root wins.
    QList<QWidget *> roots;
    if (root)
        roots << root;
    // Looking must not make a window where the test has none.
    if (Window::exists())
        roots << Window::instance();
    for (QWidget *r : roots) {
        // Overlays are matched here by objectName "ProgressHud", not by type.
        const auto huds = r->findChildren<QWidget *>(QStringLiteral("ProgressHud"));
        // The first choice is an overlay that is visible both within its window and on screen.
        for (QWidget *hud : huds)
            if (hud->isVisibleTo(r->window()) && hud->isVisible())
                return hud;
        // Screens under test are often not inside the window.
        for (QWidget *hud : huds)
            if (!hud->isHidden())
                return hud;
    }
    return nullptr;
}

} // namespace

QString visibleHudText(QWidget *root)
{
    QWidget *hud = visibleHud(root);
    if (!hud)
        return {};
    const QString text = hud->property("labelText").toString();
    // A visible overlay with a null labelText gives an empty but non-null string. This lets
    // callers tell an overlay without text from no overlay at all, which gives a null string.
    return text.isNull() ? QStringLiteral("") : text;
}

bool waitForHudText(const QString &text, int timeoutMs, QWidget *root)
{
    // Both conditions are needed because a null QString compares equal to "". Waiting for ""
    // therefore succeeds only once an overlay with no text is visible, not while none is shown.
    return QTest::qWaitFor([&] { return visibleHudText(root) == text && !visibleHudText(root).isNull(); }, timeoutMs);
}

QString checkReadable(const QString &text, int oldDelayMs, QWidget *root)
{
    // The steps stop at the first failure: the text is shown within 10 s, is still shown after
    // oldDelayMs, the overlay is reachable at its lower middle, and it is gone after one tap
    // there.
    if (!waitForHudText(text, 10000, root))
        return QStringLiteral("\"%1\" not shown (the overlay shows \"%2\")").arg(text, visibleHudText(root));
    // The overlay found by name must also be a ProgressHud so that isShowing and labelText can be
    // asked.
    auto *hud = qobject_cast<ProgressHud *>(visibleHud(root));
    if (!hud)
        return QStringLiteral("no overlay");
    waitForTimersDue(oldDelayMs);
    if (!hud->isShowing() || hud->labelText() != text)
        return QStringLiteral("\"%1\" gone after %2 ms").arg(text).arg(oldDelayMs);
    // The tap point is centred across and 5 px above the bottom edge, e.g. (160, 95) for a 320 x
    // 100 overlay. It is checked first so that an unreachable overlay returns its reason instead
    // of failing the test inside tapAt.
    const QString reach = tappable(hud, QPoint(hud->width() / 2, hud->height() - 5));
    if (!reach.isEmpty())
        return QStringLiteral("the overlay cannot be tapped: ") + reach;
    tapAt(hud, QPoint(hud->width() / 2, hud->height() - 5));
    // isShowing is read straight after the click, with no wait, so the overlay must start hiding
    // at once.
    if (hud->isShowing())
        return QStringLiteral("\"%1\" stays after a tap").arg(text);
    return {};
}

bool hudShowing(QWidget *root)
{
    QList<QWidget *> roots;
    if (root)
        roots << root;
    if (Window::exists())
        roots << Window::instance();
    // Unlike visibleHud, this matches overlays by type and asks isShowing. Any such overlay
    // showing under root or the window gives true.
    for (QWidget *r : roots)
        for (ProgressHud *hud : r->findChildren<ProgressHud *>())
            if (hud->isShowing())
                return true;
    return false;
}

QStringList navigationStack(const NavigationController *navigation)
{
    QStringList names;
    // A null navigation gives an empty list.
    if (!navigation)
        return names;
    for (ViewController *vc : navigation->viewControllers())
        names << QString::fromLatin1(vc->metaObject()->className());
    return names;
}

void grab(QWidget *widget, const QString &fileName)
{
    // Nothing is saved unless FIELDPAD_GRAB_DIR is set. The folder is created when missing, and
    // the image format follows fileName's suffix.
    const QString dir = qEnvironmentVariable("FIELDPAD_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + fileName);
}

bool keychainSettled()
{
    // Only success or NotFound count as settled; any other error gives false.
    const Keychain::Result result = Keychain::readBlocking(QStringLiteral("fieldpad-test-settled"), SecretStoreWaitMs);
    return result.ok() || result.error == Keychain::Error::NotFound;
}

void PlainScreen::viewDidLoad()
{
    setStyleSheet(QStringLiteral("background: rgb(236, 239, 244);"));
    button = new QPushButton(QStringLiteral("提交"), this);
    // Fixed geometry rather than a layout, so the button sits at the same window point in every
    // test.
    button->setGeometry(334, 490, 100, 44);
}

PlainScreen *showPlainScreen()
{
    auto *screen = new PlainScreen;
    Window::instance()->setRootViewController(screen);
    Window::instance()->makeKeyAndVisible();
    // The screen stays the window's root even when the window is not exposed in time and nullptr
    // is returned.
    return QTest::qWaitForWindowExposed(Window::instance()) ? screen : nullptr;
}

void resetScreens()
{
    // The window and the home navigation are dropped first. Then the storyboard is emptied and
    // refilled with the main scenes only, so scenes a test registered do not carry over to the
    // next case.
    Window::destroyInstance();
    AppDelegate::instance()->setNavi(nullptr);
    Storyboard::clearForTesting();
    registerMainScenes();
}

} // namespace UiTest

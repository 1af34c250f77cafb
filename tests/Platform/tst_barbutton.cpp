// The buttons of bars: a navigation-bar item shows in the bar with its title or icon and acts
// without taking the focus from a field being typed in; a dark-bar button greys out when it
// cannot act.
#include "BarButton.h"
#include "Image.h"
#include "NavigationController.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "ViewController.h"
#include "Window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// A screen with one text field, so the test has a focused input to check a bar button's tap
// against.
class ButtonScreen : public ViewController
{
public:
    // Null until viewDidLoad runs; the test reads it only after the navigation controller has
    // shown the screen.
    QLineEdit *field = nullptr;

protected:
    void viewDidLoad() override
    {
        field = new QLineEdit(this);
        field->setGeometry(20, 20, 300, 40);
    }
};

} // namespace

class TestBarButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test row builds its screens under the shared window, so destroying it after each row
    // keeps one row's root view controller out of the next.
    void cleanup() { Window::destroyInstance(); }

    // Three rows: title only, icon only, or both. An empty string means no title or no icon.
    void items_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::newRow("title") << QStringLiteral("地图") << QString();
        QTest::newRow("icon") << QString() << QStringLiteral("nav_menu");
        QTest::newRow("title and icon") << QStringLiteral("注销") << QStringLiteral("nav_logout");
    }

    void items()
    {
        QFETCH(QString, title);
        QFETCH(QString, icon);
        auto *screen = new ButtonScreen;
        auto *navigation = new NavigationController(screen);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowActive(Window::instance()));

        QPushButton *button = BarButton::item(QStringLiteral("mapButton"), title, icon);
        screen->setRightBarButtons({button});
        QSignalSpy clicked(button, &QPushButton::clicked);
        QCOMPARE(UiTest::find<QPushButton>(navigation, QStringLiteral("mapButton")), button);
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), title);
        // The button has an icon exactly when the row names one; the "title" row's empty icon
        // expects a null icon.
        QCOMPARE(button->icon().isNull(), icon.isEmpty());
        if (!icon.isEmpty()) {
            QCOMPARE(button->iconSize(), QSize(22, 22));
            QVERIFY(!Image::named(icon).isNull());
        }

        // Typing goes on while the bar's button acts.
        screen->field->setFocus(Qt::MouseFocusReason);
        QVERIFY(screen->field->hasFocus());
        UiTest::tap(button);
        QCOMPARE(clicked.size(), 1);
        // The field must still hold focus after the tap, so the click fired without the button
        // taking focus.
        QVERIFY(screen->field->hasFocus());
    }

    void darkBar()
    {
        QWidget bar;
        bar.setStyleSheet(QStringLiteral("background: rgb(34, 34, 34);"));
        bar.resize(768, 88);
        QPushButton *remove
            = BarButton::onDarkBar(QStringLiteral("removeButton"), QStringLiteral("删除"), &bar, QColor(255, 99, 88));
        QCOMPARE(remove->parentWidget(), &bar);
        QCOMPARE(remove->objectName(), QStringLiteral("removeButton"));
        QCOMPARE(remove->text(), QStringLiteral("删除"));
        // The button never takes keyboard focus, so tapping it leaves focus where it was.
        QCOMPARE(remove->focusPolicy(), Qt::NoFocus);
        QVERIFY(remove->minimumWidth() >= 96 && remove->minimumHeight() >= 44);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The text is drawn in its colour, and grey once it cannot act.
        const auto hasColour = [remove](const QColor &wanted) {
            // grab renders the button as drawn, so the search checks the colour actually painted,
            // not a style setting.
            const QImage picture = remove->grab().toImage();
            // The colour must match exactly on at least one pixel of the rendered image.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixelColor(x, y) == wanted)
                        return true;
            return false;
        };
        QVERIFY(hasColour(QColor(255, 99, 88)));
        remove->setEnabled(false);
        // Once disabled, no pixel may still carry the active colour, and the grey 0x666666 must
        // appear instead.
        QVERIFY(!hasColour(QColor(255, 99, 88)));
        QVERIFY(hasColour(QColor(0x66, 0x66, 0x66)));
    }
};

FIELDPAD_TEST_MAIN(TestBarButton)
#include "tst_barbutton.moc"

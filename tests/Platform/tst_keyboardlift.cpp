// The keyboard lift: what rises (a whole screen, or a panel over a dimmed screen), by how much for
// a keyboard of a given height, and back when typing ends; nothing while keyboard reports are not
// followed, and nothing for a field the keyboard leaves free.
#include "KeyboardLift.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLineEdit>
#include <QPropertyAnimation>

namespace {

// A 768x1024 window with a screen in it, and a field on the screen at the given bottom.
struct LiftFixture
{
    explicit LiftFixture(int fieldBottom)
    {
        window.resize(768, 1024);
        screen = new QWidget(&window);
        screen->setGeometry(0, 0, 768, 1024);
        field = new QLineEdit(screen);
        field->setGeometry(20, fieldBottom - 40, 300, 40);
        other = new QLineEdit(screen);
        other->setGeometry(20, 20, 300, 40);
        window.show();
    }

    QWidget window;
    QWidget *screen;
    QLineEdit *field;
    QLineEdit *other;
};

} // namespace

class TestKeyboardLift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenRises_data()
    {
        QTest::addColumn<int>("fieldBottom");
        QTest::addColumn<qreal>("keyboard");
        QTest::addColumn<int>("lift");
        // The keyboard's top is at 1024 - its height.
        QTest::newRow("37.6 below") << 700 << 361.6 << 37;
        QTest::newRow("0.5 below: stays") << 700 << 324.5 << 0;
        QTest::newRow("exactly 1 below") << 700 << 325.0 << 1;
        QTest::newRow("above the keyboard") << 500 << 324.0 << 0;
        QTest::newRow("field at the very bottom") << 1024 << 400.0 << 400;
    }

    void screenRises()
    {
        QFETCH(int, fieldBottom);
        QFETCH(qreal, keyboard);
        QFETCH(int, lift);
        LiftFixture f(fieldBottom);
        auto *keyboardLift = new KeyboardLift(f.screen);
        keyboardLift->watch(f.field);
        QVERIFY(UiTest::startTyping(f.field));
        QCOMPARE(keyboardLift->editedFieldFrame(), f.field->geometry());

        keyboardLift->keyboardDidShow(keyboard);
        QCOMPARE(keyboardLift->keyboardHeight(), keyboard);
        QCOMPARE(keyboardLift->liftedFrame(), QRectF(0, -lift, 768, 1024));
        auto *animation = f.screen->findChild<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard"));
        QCOMPARE(animation != nullptr, lift > 0);
        if (animation)
            QCOMPARE(animation->duration(), KeyboardLift::DurationMs);
        QTRY_COMPARE(f.screen->pos(), QPoint(0, -lift));
        // The same keyboard again moves nothing further.
        keyboardLift->keyboardDidShow(keyboard);
        QTRY_COMPARE(f.screen->pos(), QPoint(0, -lift));

        // Typing ends: straight back.
        f.field->clearFocus();
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
        QCOMPARE(keyboardLift->liftedFrame(), QRectF(0, 0, 768, 1024));
    }

    // A taller keyboard while the screen rises replaces the animation; typing ending, while the
    // screen still rises or after it has risen, takes the animation away there and then, not
    // later when the event loop gets round to it.
    void noAnimationLeft_data()
    {
        QTest::addColumn<bool>("risen");
        QTest::newRow("ended while rising") << false;
        QTest::newRow("ended after rising") << true;
    }

    void noAnimationLeft()
    {
        QFETCH(bool, risen);
        LiftFixture f(900);
        auto *keyboardLift = new KeyboardLift(f.screen);
        keyboardLift->watch(f.field);
        QVERIFY(UiTest::startTyping(f.field));
        keyboardLift->keyboardDidShow(300);
        keyboardLift->keyboardDidShow(400);
        QCOMPARE(f.screen->findChildren<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard")).size(), 1);
        if (risen)
            QTRY_COMPARE(f.screen->pos(), QPoint(0, -276));
        QCOMPARE(f.screen->findChildren<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard")).size(), 1);

        f.field->clearFocus();
        QVERIFY(!f.screen->findChild<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard")));
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
        // Nothing left to move it afterwards either.
        UiTest::waitForTimersDue(KeyboardLift::DurationMs);
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
    }

    // A field that is not watched, or a screen that does not follow the keyboard (it is not
    // showing), moves nothing.
    void nothingMovesWhenNotFollowed_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::addColumn<bool>("observing");
        QTest::newRow("field not watched") << false << true;
        QTest::newRow("keyboard not followed") << true << false;
    }

    void nothingMovesWhenNotFollowed()
    {
        QFETCH(bool, watched);
        QFETCH(bool, observing);
        LiftFixture f(1000);
        auto *keyboardLift = new KeyboardLift(f.screen);
        if (watched)
            keyboardLift->watch(f.field);
        keyboardLift->setObserving(observing);
        QCOMPARE(keyboardLift->isObserving(), observing);
        QVERIFY(UiTest::startTyping(f.field));
        keyboardLift->keyboardDidShow(500);
        QCOMPARE(keyboardLift->liftedFrame().y(), 0.0);
        QVERIFY(!f.screen->findChild<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard")));
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
    }

    // Going from one field to another keeps the screen up until typing ends; a pop-up taking the
    // focus for a moment does not end it.
    void nextFieldAndPopups()
    {
        LiftFixture f(900);
        auto *keyboardLift = new KeyboardLift(f.screen);
        keyboardLift->watch(f.field);
        keyboardLift->watch(f.other);
        QVERIFY(UiTest::startTyping(f.field));
        keyboardLift->keyboardDidShow(300);
        QTRY_COMPARE(f.screen->pos(), QPoint(0, -176));

        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(f.field, &popup);
        QCOMPARE(f.screen->pos(), QPoint(0, -176));

        // The top field is above any keyboard: typing there puts the screen back.
        QVERIFY(UiTest::startTyping(f.other));
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
        keyboardLift->keyboardDidShow(300);
        QCOMPARE(keyboardLift->editedFieldFrame(), f.other->geometry());
        QCOMPARE(f.screen->pos(), QPoint(0, 0));
    }

    // A panel centred over a dimmed screen rises instead, from its exact resting frame, and is
    // placed on whole points.
    void panelRises()
    {
        QWidget box;
        box.resize(320, 480);
        auto *panel = new QWidget(&box);
        const QRectF rest(25, 137.5, 270, 205);
        panel->setGeometry(rest.toRect());
        auto *field = new QLineEdit(panel);
        field->setGeometry(10, 150, 250, 30);
        box.show();
        auto *keyboardLift = new KeyboardLift(&box, panel, [rest] { return rest; });
        keyboardLift->watch(field);
        QVERIFY(UiTest::startTyping(field));
        QCOMPARE(keyboardLift->editedFieldFrame(), QRect(10, 150, 250, 30));

        // The field ends at 137.5 + 180 = 317.5; a keyboard of 200 has its top at 280.
        keyboardLift->keyboardDidShow(200);
        QCOMPARE(keyboardLift->liftedFrame(), rest.translated(0, -37));
        QTRY_COMPARE(panel->pos(), rest.translated(0, -37).toRect().topLeft());
        field->clearFocus();
        QCOMPARE(panel->geometry(), rest.toRect());
        QCOMPARE(keyboardLift->liftedFrame(), rest);
    }
};

FIELDPAD_TEST_MAIN(TestKeyboardLift)
#include "tst_keyboardlift.moc"

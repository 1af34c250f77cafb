// The gesture grid: what a drawing turns into, the colours it leaves on screen, and touches that
// the system takes away.
#include "GestureDrawing.h"
#include "GesturePasswordButton.h"
#include "GesturePasswordView.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>

using GestureTest::circleCentre;
using GestureTest::drawDigits;
using GestureTest::drawPath;

namespace {

// The screen's side of the grid: remembers what it was handed and answers as told.
class Judge : public VerificationDelegate, public ResetDelegate, public GesturePasswordDelegate
{
public:
    bool answer = true;
    QStringList verified;
    QStringList reset;
    QStringList buttons;

    // Records every digit string it is handed, in call order, and returns the preset answer, so a
    // test can both read what the grid produced and choose whether the grid sees an acceptance or
    // a refusal.
    bool verification(const QString &digits) override
    {
        verified << digits;
        return answer;
    }
    bool resetPassword(const QString &digits) override
    {
        reset << digits;
        return answer;
    }
    void forget() override { buttons << QStringLiteral("forget"); }
    void change() override { buttons << QStringLiteral("change"); }
};

// Concatenates the tags of selected buttons in buttonArray order, not in the order they were
// entered, so a drawing of "310" reads back as "013"; gives an empty string when nothing is
// selected.
QString selectedCircles(const GesturePasswordView *view)
{
    QString text;
    for (const GesturePasswordButton *button : view->buttonArray())
        if (button->selected())
            text += QString::number(button->tag());
    return text;
}

// Compares only red, green and blue, each within the tolerance; alpha is not looked at.
bool sameColour(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

class TestGestureGrid : public QObject
{
    Q_OBJECT

    GesturePasswordView *m_view = nullptr;
    // Held by value, so its address stays the same for the whole run; the tracking view and the
    // grid are handed pointers to it in init.
    Judge m_judge;

    TentacleView *tentacle() const { return m_view->tentacleView(); }
    // A point of the tracking view in the whole grid's coordinates.
    QPoint inView(QPointF p) const { return tentacle()->geometry().topLeft() + p.toPoint(); }

private Q_SLOTS:
    void init()
    {
        // Reassigning rather than replacing the judge clears the recorded lists and restores
        // answer to true while keeping the address the delegates already point to.
        m_judge = Judge();
        // The frame's width fixes the centred layout below: (768 - 320) / 2 = 224 for the tracking
        // view, and (768 - 280) / 2 = 244 for the status line.
        m_view = new GesturePasswordView(QRect(0, 0, 768, 1024));
        // A finished drawing then goes to verification rather than reset, which drawnPaths and the
        // colour test rely on.
        tentacle()->setStyle(TentacleStyleVerify);
        tentacle()->setRerificationDelegate(&m_judge);
        tentacle()->setResetDelegate(&m_judge);
        m_view->setGesturePasswordDelegate(&m_judge);
        m_view->show();
        // Grabbing the view and routing touches through the window both need the window to be
        // shown first.
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }

    void cleanup()
    {
        // Each test function gets a fresh grid, so no selection, colours or touch state carry
        // over.
        delete m_view;
        m_view = nullptr;
    }

    void layoutFollowsTheFrame()
    {
        QCOMPARE(tentacle()->geometry(), QRect(224, 432, 320, 320));
        QCOMPARE(m_view->buttonArray().size(), 9);
        // Index 5 is row 1, column 2 on a 106-point pitch with a 17-point left inset: x = 2 * 106
        // + 17 = 229, y = 106; 70-point frames leave the gaps drawnPaths_data relies on.
        QCOMPARE(m_view->buttonArray().at(5)->geometry(), QRect(106 * 2 + 17, 106, 70, 70));
        QCOMPARE(m_view->state()->geometry(), QRect(244, 392, 280, 30));
        // Forget and change are 120 wide with a 60-point gap, 300 in all, so they start at (768 -
        // 300) / 2 = 234 and 234 + 180 = 414.
        QCOMPARE(m_view->forgetButton()->geometry(), QRect(234, 732, 120, 30));
        QCOMPARE(m_view->changeButton()->geometry(), QRect(414, 732, 120, 30));
        // The buttons overlap the tracking view's bottom edge and must still take the tap.
        QCOMPARE(m_view->childAt(m_view->forgetButton()->geometry().center()), m_view->forgetButton());
    }

    void drawnPaths_data()
    {
        QTest::addColumn<QList<QPointF>>("path");
        QTest::addColumn<QString>("digits");

        const auto c = [](int i) {
            return circleCentre(i);
        };
        // A press and release alone still ends in a judgement, with an empty string.
        QTest::newRow("tap without move") << QList<QPointF> {c(0)} << "";
        QTest::newRow("first move inside the touched circle enters it")
            << QList<QPointF> {c(3), c(3) + QPointF(5, 5)} << "3";
        QTest::newRow("top row, then down to the centre") << QList<QPointF> {c(0), c(0), c(1), c(2), c(4)} << "0124";
        QTest::newRow("re-entering a circle adds nothing")
            << QList<QPointF> {c(0), c(0), c(1), c(0), c(3), c(1)} << "013";
        // x 87..123 and y 70..106 are the gaps between the 70-point frames.
        QTest::newRow("passing between circles")
            << QList<QPointF> {QPointF(105, 35), QPointF(105, 88), QPointF(20, 88), QPointF(300, 88)} << "";
        // (18, 1) lies just inside column 0's frame (x 17..87, y 0..70), so the whole square frame
        // counts, not only the round part.
        QTest::newRow("corner of a frame counts") << QList<QPointF> {QPointF(18, 1), QPointF(18, 1)} << "0";
        // No circle is filled in between two entered circles, even when the straight line crosses
        // one.
        QTest::newRow("jumping over the middle circle") << QList<QPointF> {c(0), c(0), c(8)} << "08";
        QTest::newRow("landing on the middle circle") << QList<QPointF> {c(0), c(0), c(4), c(8)} << "048";
        // The last two entries revisit 4 and 0, so the result stops at nine distinct circles.
        QTest::newRow("more than nine entries")
            << QList<QPointF> {c(0), c(0), c(1), c(2), c(5), c(4), c(3), c(6), c(7), c(8), c(4), c(0)} << "012543678";
        // A press outside every circle still starts a drawing; circles reached later count.
        QTest::newRow("starting outside the circles")
            << QList<QPointF> {QPointF(5, 300), QPointF(5, 300), c(6), c(7)} << "67";
    }

    void drawnPaths()
    {
        QFETCH(QList<QPointF>, path);
        QFETCH(QString, digits);
        drawPath(tentacle(), path);
        // Exactly one judgement per drawing, and it goes to verification only.
        QCOMPARE(m_judge.verified, QStringList {digits});
        QVERIFY(m_judge.reset.isEmpty());
        // Sorted because selectedCircles reports circles in grid order.
        QString sorted = digits;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(selectedCircles(m_view), sorted);
    }

    void styleChoosesTheJudge_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("verifies");
        // Styles are plain ints here; only 1 routes the drawing to verification, every other value
        // to reset.
        QTest::newRow("1 verifies") << 1 << true;
        QTest::newRow("2 records") << 2 << false;
        QTest::newRow("any other style records") << 3 << false;
    }

    void styleChoosesTheJudge()
    {
        QFETCH(int, style);
        QFETCH(bool, verifies);
        tentacle()->setStyle(style);
        drawDigits(tentacle(), QStringLiteral("42"));
        QCOMPARE(m_judge.verified, verifies ? QStringList {"42"} : QStringList {});
        QCOMPARE(m_judge.reset, verifies ? QStringList {} : QStringList {"42"});
    }

    void answerColoursStayUntilTheNextTouch_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void answerColoursStayUntilTheNextTouch()
    {
        QFETCH(bool, accepted);
        // Baseline of the untouched grid, compared pixel by pixel below.
        const QImage before = m_view->grab().toImage();
        m_judge.answer = accepted;
        // Text is set by hand so the test can show that the next touch clears it.
        m_view->state()->setText(QStringLiteral("手势密码错误"));
        // The finger lifts well to the right of circle 5, outside every circle.
        const QPointF lift = circleCentre(5) + QPointF(60, 0);
        // The start point is given twice, as press and then a move, since only a move enters the
        // circle under the finger.
        drawPath(tentacle(), {circleCentre(3), circleCentre(3), circleCentre(4), circleCentre(5), lift});
        QCOMPARE(m_judge.verified, QStringList {"345"});
        QCOMPARE(tentacle()->success(), accepted);
        // The colours are checked after this wait, so a drawing that cleared itself on a short
        // timer would fail the comparisons.
        QTest::qWait(50); // nothing clears the drawing by itself

        const QImage after = m_view->grab().toImage();
        UiTest::grab(m_view,
                     accepted ? QStringLiteral("gesture-grid-accepted.png")
                              : QStringLiteral("gesture-grid-refused.png"));
        const QColor expected = accepted ? GesturePasswordButton::AcceptedBlue : GesturePasswordButton::RefusedRed;
        // Offset from a frame's top-left corner, near the middle of the 70-point square.
        const QPointF dot(36, 35); // the middle of a circle's inner dot
        for (int i : {3, 4, 5}) {
            // Button geometry is in the tracking view's coordinates; inView moves it into the
            // grabbed view's coordinates.
            const QPoint at = inView(m_view->buttonArray().at(i)->geometry().topLeft() + dot);
            QVERIFY2(sameColour(after.pixelColor(at), expected), qPrintable(QStringLiteral("circle %1").arg(i)));
        }
        // Untouched circles are as they were.
        for (int i : {0, 8}) {
            const QPoint at = inView(m_view->buttonArray().at(i)->geometry().topLeft() + dot);
            QCOMPARE(after.pixelColor(at), before.pixelColor(at));
        }
        // The line to the finger: drawn for an accepted drawing, dropped for a refused one.
        const QPoint towardsLift = inView(circleCentre(5) + QPointF(50, 0));
        QCOMPARE(after.pixelColor(towardsLift) != before.pixelColor(towardsLift), accepted);
        // The segment between two entered circles is there either way.
        const QPoint between = inView((circleCentre(3) + circleCentre(4)) / 2);
        QVERIFY(after.pixelColor(between) != before.pixelColor(between));

        // The next touch clears the drawing and the status line, before any movement.
        QTest::mousePress(tentacle(), Qt::LeftButton, Qt::NoModifier, circleCentre(0).toPoint());
        QCOMPARE(selectedCircles(m_view), QString());
        QCOMPARE(m_view->state()->text(), QString());
        // Grabbed while the finger is still down, so what is checked is the state the press alone
        // left.
        const QImage cleared = m_view->grab().toImage();
        QTest::mouseRelease(tentacle(), Qt::LeftButton, Qt::NoModifier, circleCentre(0).toPoint());
        for (const QPoint at : {inView(circleCentre(4)), between})
            QCOMPARE(cleared.pixelColor(at), before.pixelColor(at));
    }

    void enterArginClearsTheDrawing()
    {
        const QImage before = m_view->grab().toImage();
        drawDigits(tentacle(), QStringLiteral("0124"));
        tentacle()->enterArgin();
        QCOMPARE(tentacle()->digits(), QString());
        QCOMPARE(selectedCircles(m_view), QString());
        QCOMPARE(m_view->grab().toImage(), before);
    }

    void touchesDrawAndACancelledTouchEndsNothing()
    {
        // A touch device is needed for QTest to deliver touch events at all.
        QPointingDevice *device = QTest::createTouchDevice();
        const auto at = [this](int circle) {
            return inView(circleCentre(circle));
        };

        // A whole drawing with a finger, through the window like a real touch.
        QTest::touchEvent(m_view, device).press(0, at(6), m_view);
        QTest::touchEvent(m_view, device).move(0, at(6), m_view);
        QTest::touchEvent(m_view, device).move(0, at(7), m_view);
        QTest::touchEvent(m_view, device).release(0, at(7), m_view);
        QCOMPARE(m_judge.verified, QStringList {"67"});

        // A second finger is not followed.
        QTest::touchEvent(m_view, device).press(0, at(0), m_view);
        // The same event carries a second touch point, id 1, pressed on circle 2.
        QTest::touchEvent(m_view, device).move(0, at(0), m_view).press(1, at(2), m_view);
        // Touch point 1 passes over circle 5 but is ignored; only id 0 adds circle 1.
        QTest::touchEvent(m_view, device).move(0, at(1), m_view).move(1, at(5), m_view);
        QCOMPARE(tentacle()->digits(), QStringLiteral("01"));

        // The system takes the touch away: nothing is judged, the drawing stays as it is.
        QTouchEvent cancel(QEvent::TouchCancel, device);
        QApplication::sendEvent(tentacle(), &cancel);
        QCOMPARE(m_judge.verified, QStringList {"67"});
        QCOMPARE(tentacle()->digits(), QStringLiteral("01"));
        QCOMPARE(selectedCircles(m_view), QStringLiteral("01"));
        // What follows the cancel no longer draws or ends anything.
        QTest::touchEvent(m_view, device).move(0, at(4), m_view);
        QTest::touchEvent(m_view, device).release(0, at(4), m_view);
        // A synthesized mouse release is tried as well, to show that neither a touch release nor a
        // mouse release ends a cancelled drawing.
        QTest::mouseRelease(tentacle(), Qt::LeftButton, Qt::NoModifier, circleCentre(4).toPoint());
        QCOMPARE(m_judge.verified, QStringList {"67"});
        QCOMPARE(tentacle()->digits(), QStringLiteral("01"));
    }

    void buttonsActOnTouchDown()
    {
        // Checked before the release, so the delegate must already have been called on the press.
        QTest::mousePress(m_view->forgetButton(), Qt::LeftButton);
        QCOMPARE(m_judge.buttons, QStringList {"forget"});
        QTest::mouseRelease(m_view->forgetButton(), Qt::LeftButton);
        QTest::mousePress(m_view->changeButton(), Qt::LeftButton);
        QCOMPARE(m_judge.buttons, QStringList({"forget", "change"}));
        QTest::mouseRelease(m_view->changeButton(), Qt::LeftButton);
    }
};

FIELDPAD_TEST_MAIN(TestGestureGrid)
#include "tst_gesturegrid.moc"

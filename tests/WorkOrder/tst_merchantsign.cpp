// The signature pad, driven as the merchant drives it: strokes drawn with the mouse and with touches
// on the turned screen, its buttons tapped; what the surface keeps and draws, the image the owner
// gets on confirm (and does not get on cancel), and the navigation bar around it.
#include "MerchantSignDelegate.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScreenTest.h"
#include "merchantSignView.h"
#include "merchantSignViewController.h"

#include <QPointingDevice>
#include <QPushButton>
#include <QTouchEvent>

namespace {

// The perform screen's side: it opens the pad and keeps what comes back.
class SignOwner : public ViewController, public MerchantSignDelegate
{
    Q_OBJECT

public:
    void getImage(const QImage &image) override { images.append(image); }
    QList<QImage> images;
};

bool isWhite(const QImage &image, QPoint at)
{
    return image.pixelColor(at) == QColor(Qt::white);
}

} // namespace

class TestMerchantSign : public WorkOrderScreenTest
{
    Q_OBJECT

    NavigationController *m_navi = nullptr;
    SignOwner *m_owner = nullptr;
    QPointer<merchantSignViewController> m_pad;
    QPointingDevice *m_touchscreen = QTest::createTouchDevice();

    merchantSignView *surface() const { return m_pad->merSignView(); }

    QPushButton *button(const char *name) const
    {
        return UiTest::find<QPushButton>(m_pad->contentView(), QString::fromLatin1(name));
    }

    // A stroke with the mouse through the screen, from and to points of the surface.
    void mouseStroke(const QList<QPoint> &points)
    {
        QWidget *stage = m_pad->stage();
        QTest::mousePress(stage, Qt::LeftButton, {}, m_pad->mapFromContent(points.first()));
        for (const QPoint &point : points.mid(1))
            QTest::mouseMove(stage, m_pad->mapFromContent(point));
        QTest::mouseRelease(stage, Qt::LeftButton, {}, m_pad->mapFromContent(points.last()));
    }

    // A vertical stroke for stroke number n, at its own place, so the strokes can be told apart.
    static QList<QPoint> strokeNumber(int n)
    {
        return {QPoint(100 + 60 * n, 100), QPoint(100 + 60 * n, 150), QPoint(100 + 60 * n, 200)};
    }

    void touch(int id, QEventPoint::State state, QPoint contentPoint)
    {
        QWidget *stage = m_pad->stage();
        const QPoint at = m_pad->mapFromContent(contentPoint);
        auto sequence = QTest::touchEvent(stage->window(), m_touchscreen);
        if (state == QEventPoint::Pressed)
            sequence.press(id, at, stage);
        else if (state == QEventPoint::Updated)
            sequence.move(id, at, stage);
        else
            sequence.release(id, at, stage);
    }

private Q_SLOTS:
    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        m_owner = new SignOwner;
        m_navi = new NavigationController(m_owner);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(Window::instance()));
        m_pad = qobject_cast<merchantSignViewController *>(Storyboard::instantiate("MyTask", "MerchantSign"));
        QVERIFY(m_pad);
        m_pad->setDelegate(m_owner);
        m_navi->pushViewController(m_pad, false);
        QTRY_COMPARE(m_navi->topViewController(), m_pad.data());
        QVERIFY(surface());
    }

    // A landscape surface over the whole screen, the navigation bar hidden only while it shows.
    void landscapeWithoutBar()
    {
        QVERIFY(m_navi->isNavigationBarHidden());
        QCOMPARE(m_pad->size(), m_navi->size());
        QCOMPARE(surface()->size(), m_pad->size().transposed());
        QVERIFY(surface()->width() > surface()->height());
        // The content's top left corner lies at the screen's top right: a quarter turn clockwise.
        QCOMPARE(m_pad->mapFromContent(QPointF(0, 0)), QPoint(m_pad->width(), 0));
        UiTest::tap(button("cancelBtn"));
        QTRY_COMPARE(m_navi->topViewController(), static_cast<ViewController *>(m_owner));
        QVERIFY(!m_navi->isNavigationBarHidden());
    }

    // Each letter is a step: s a stroke (numbered from 1), t a tap without movement (a stroke
    // without points), u undo, r redo, c clear; the strokes drawn afterwards, oldest first (0 for
    // one without points), and how many are undone.
    void undoRedoClear_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("drawn");
        QTest::addColumn<int>("undone");

        QTest::newRow("a tap is a stroke without points") << "t" << QList<int> {0} << 0;
        QTest::newRow("which one undo removes") << "tu" << QList<int> {} << 1;
        QTest::newRow("undo with no strokes") << "u" << QList<int> {} << 0;
        QTest::newRow("three strokes, undo") << "sssu" << QList<int> {1, 2} << 1;
        QTest::newRow("three strokes, undo, redo") << "sssur" << QList<int> {1, 2, 3} << 0;
        QTest::newRow("undo, new stroke, redo: on top of the new one") << "ssusr" << QList<int> {1, 3, 2} << 0;
        QTest::newRow("two undos come back in reverse") << "sssuurr" << QList<int> {1, 2, 3} << 0;
        QTest::newRow("redo with nothing undone") << "sr" << QList<int> {1} << 0;
        QTest::newRow("clear empties the undone strokes too") << "ssucr" << QList<int> {} << 0;
        QTest::newRow("strokes after clear") << "sscs" << QList<int> {3} << 0;
    }

    void undoRedoClear()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, drawn);
        QFETCH(int, undone);

        int strokes = 0;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 's':
                mouseStroke(strokeNumber(++strokes));
                break;
            case 't':
                mouseStroke({QPoint(50, 50)});
                break;
            case 'u':
                UiTest::tap(button("revocationBtn"));
                break;
            case 'r':
                UiTest::tap(button("refromBtn"));
                break;
            case 'c':
                UiTest::tap(button("clearBtn"));
                break;
            }
        }

        QList<int> kept;
        for (const merchantSignView::Stroke &stroke : surface()->strokes())
            kept << (stroke.points.isEmpty() ? 0 : (stroke.points.first().x() - 100) / 60);
        QCOMPARE(kept, drawn);
        QCOMPARE(surface()->undoneStrokes().size(), undone);
        QVERIFY(surface()->strokeInProgress().isEmpty());

        // What shows is what is kept.
        const QImage image = m_pad->signatureImage();
        for (int n = 1; n <= strokes; ++n)
            QCOMPARE(!isWhite(image, QPoint(100 + 60 * n, 150)), drawn.contains(n));
    }

    // A stroke starts with the first movement; 2 points wide in black until the colour or the
    // width change, and each stroke keeps those of the moment it was finished.
    void colourAndWidth()
    {
        mouseStroke({QPoint(100, 300), QPoint(250, 300), QPoint(400, 300)});
        QCOMPARE(surface()->strokes().first().points, (QList<QPointF> {QPointF(250, 300), QPointF(400, 300)}));
        surface()->setLineColor(2);
        surface()->setlineWidth(2);
        surface()->setLineColor(7); // outside the palette: nothing changes
        surface()->setlineWidth(-1);
        mouseStroke({QPoint(100, 500), QPoint(150, 500), QPoint(400, 500)});

        const QImage image = m_pad->signatureImage();
        QCOMPARE(image.pixelColor(300, 300), QColor(Qt::black));
        QVERIFY(isWhite(image, QPoint(300, 303)));
        QCOMPARE(image.pixelColor(300, 500), QColor(Qt::red));
        QCOMPARE(image.pixelColor(300, 508), QColor(Qt::red));
        QVERIFY(isWhite(image, QPoint(300, 512)));
        QCOMPARE(surface()->strokes().at(0).color, 3);
        QCOMPARE(surface()->strokes().at(1).width, 2);

        UiTest::tap(button("clearBtn"));
        QCOMPARE(surface()->lineColor(), merchantSignView::DefaultColor);
        QCOMPARE(surface()->lineWidthIndex(), merchantSignView::DefaultWidth);
    }

    // A finger draws like the mouse: the moves, in the surface's own coordinates.
    void touchStroke()
    {
        touch(0, QEventPoint::Pressed, QPoint(300, 200));
        touch(0, QEventPoint::Updated, QPoint(320, 220));
        touch(0, QEventPoint::Updated, QPoint(360, 230));
        QCOMPARE(surface()->strokeInProgress(), (QList<QPointF> {QPointF(320, 220), QPointF(360, 230)}));
        touch(0, QEventPoint::Released, QPoint(360, 230));
        QCOMPARE(surface()->strokes().size(), 1);
        QCOMPARE(surface()->strokes().first().points.size(), 2);
        QVERIFY(surface()->strokeInProgress().isEmpty());
    }

    // A touch the system takes away ends the stroke there: the next one starts on its own instead
    // of being joined to it by a line across the signature.
    void touchCancelEndsStroke()
    {
        touch(0, QEventPoint::Pressed, QPoint(300, 200));
        touch(0, QEventPoint::Updated, QPoint(320, 220));
        // As the system sends it to the widget that took the touch.
        QTouchEvent cancel(QEvent::TouchCancel, m_touchscreen);
        QCoreApplication::sendEvent(m_pad->stage(), &cancel);
        QVERIFY(surface()->strokeInProgress().isEmpty());
        QCOMPARE(surface()->strokes().size(), 1);

        touch(1, QEventPoint::Pressed, QPoint(600, 400));
        touch(1, QEventPoint::Updated, QPoint(620, 410));
        touch(1, QEventPoint::Released, QPoint(620, 410));
        QCOMPARE(surface()->strokes().size(), 2);
        QCOMPARE(surface()->strokes().at(1).points, QList<QPointF> {QPointF(620, 410)});

        // Nothing in the picture between the two strokes.
        const QImage image = m_pad->signatureImage();
        QVERIFY(isWhite(image, QPoint(470, 315)));
    }

    // Confirming an untouched pad hands over an opaque white image of the surface's size.
    void confirmEmpty()
    {
        UiTest::tap(button("confirmBtn"));
        QCOMPARE(m_owner->images.size(), 1);
        const QImage image = m_owner->images.first();
        QCOMPARE(image.size(), surface()->size());
        QCOMPARE(image.devicePixelRatio(), 1.0);
        QVERIFY(!image.hasAlphaChannel());
        QImage white(image.size(), image.format());
        white.fill(Qt::white);
        QVERIFY(image == white);
        QTRY_COMPARE(m_navi->topViewController(), static_cast<ViewController *>(m_owner));
    }

    // The strokes come over; a second tap while the pad goes neither sends again nor closes the
    // owner's screen.
    void confirmSignature()
    {
        mouseStroke({QPoint(200, 300), QPoint(300, 320), QPoint(400, 300)});
        UiTest::tap(button("confirmBtn"));
        UiTest::tap(button("confirmBtn"));
        QCOMPARE(m_owner->images.size(), 1);
        QVERIFY(!isWhite(m_owner->images.first(), QPoint(300, 320)));
        QTRY_COMPARE(m_navi->topViewController(), static_cast<ViewController *>(m_owner));
        QCOMPARE(m_navi->viewControllers().size(), 1);
    }

    void cancelSendsNothing()
    {
        mouseStroke(strokeNumber(1));
        UiTest::tap(button("cancelBtn"));
        QTRY_COMPARE(m_navi->topViewController(), static_cast<ViewController *>(m_owner));
        QVERIFY(m_owner->images.isEmpty());
    }
};

FIELDPAD_TEST_MAIN(TestMerchantSign)
#include "tst_merchantsign.moc"

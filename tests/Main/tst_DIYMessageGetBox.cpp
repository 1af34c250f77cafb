// The search box: its layout by frame height, the "查询" button and the backdrop, and lifting the
// panel over the keyboard.
#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "Image.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

class BoxRecorder : public DIYMessageGetBoxDelegate
{
public:
    void ClickBtnEvent() override { ++clicks; }
    int clicks = 0;
};

// A screen of the given size with a box of n rows: text fields in odd rows, select fields in
// even ones.
class Fixture
{
public:
    Fixture(QSize size, int rows)
    {
        screen.resize(size);
        screen.show();
        box = new DIYMessageGetBox(QRect(QPoint(0, 0), size), rows, &screen);
        box->setDelegate(&recorder);
        for (int k = 1; k <= rows; ++k) {
            if (k % 2) {
                auto *field = new DIYTextField;
                box->addTextFieldWithField(field, k);
                fields << field;
            } else {
                auto *field = new DIYSelectField;
                field->setTitle(QStringLiteral("全部"));
                box->addDIYSelectFieldWithField(field, k);
                fields << field;
            }
        }
        screen.activateWindow();
    }

    QLineEdit *textField(int row) const { return qobject_cast<QLineEdit *>(fields.at(row - 1)); }

    // Begins editing the text field in that row, as a tap on it would.
    void edit(int row) { QVERIFY(UiTest::startTyping(textField(row))); }

    QWidget screen;
    DIYMessageGetBox *box;
    BoxRecorder recorder;
    QList<QWidget *> fields;
};

} // namespace

class TestDIYMessageGetBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qreal>("fieldHeight");
        QTest::addColumn<qreal>("fieldGap");
        QTest::addColumn<QRectF>("panel");
        QTest::addColumn<QList<int>>("rowY");
        QTest::addColumn<QRect>("button");
        QTest::newRow("tablet, 6 rows") << QSize(768, 1024) << 6 << 40.0 << 20.0 << QRectF(25, 292, 718, 440)
                                        << QList<int>{20, 80, 140, 200, 260, 320} << QRect(10, 380, 698, 40);
        QTest::newRow("less than 568 high, 3 rows") << QSize(320, 480) << 3 << 30.0 << 15.0
                                                    << QRectF(25, 137.5, 270, 205) << QList<int>{15, 60, 105}
                                                    << QRect(10, 150, 250, 40);
        QTest::newRow("exactly 568 high") << QSize(320, 568) << 2 << 40.0 << 20.0 << QRectF(25, 184, 270, 200)
                                          << QList<int>{20, 80} << QRect(10, 140, 250, 40);
        QTest::newRow("567 high") << QSize(320, 567) << 2 << 30.0 << 15.0 << QRectF(25, 203.5, 270, 160)
                                  << QList<int>{15, 60} << QRect(10, 105, 250, 40);
    }

    void layout()
    {
        QFETCH(QSize, size);
        QFETCH(int, rows);
        QFETCH(qreal, fieldHeight);
        QFETCH(qreal, fieldGap);
        QFETCH(QRectF, panel);
        QFETCH(QList<int>, rowY);
        QFETCH(QRect, button);

        Fixture f(size, rows);
        QVERIFY(f.box->isVisible());
        QCOMPARE(f.box->fieldNum(), rows);
        QCOMPARE(f.box->fieldHeight(), fieldHeight);
        QCOMPARE(f.box->fieldGap(), fieldGap);
        QCOMPARE(f.box->panelFrame(), panel);
        QCOMPARE(f.box->panel()->geometry(), panel.toRect());
        for (int k = 1; k <= rows; ++k) {
            QWidget *field = f.fields[k - 1];
            QCOMPARE(field->parentWidget(), f.box->panel());
            QCOMPARE(field->geometry(), QRect(10, rowY[k - 1], int(panel.width()) - 20, int(fieldHeight)));
            // A select field lays its label and arrow out for the row's height.
            if (auto *select = qobject_cast<DIYSelectField *>(field)) {
                QCOMPARE(select->titleLabel()->geometry(), QRect(5, int(fieldHeight - 20) / 2, 200, 20));
                QCOMPARE(select->imageFrame(), QRectF(panel.width() - 20 - 37, (fieldHeight - 25) / 2, 25, 25));
            }
        }
        QPushButton *query = UiTest::find<QPushButton>(f.box, QStringLiteral("queryButton"));
        QVERIFY(query);
        QCOMPARE(query->text(), QStringLiteral("查询"));
        QCOMPARE(query->geometry(), button);
        UiTest::grab(&f.screen, QStringLiteral("search-box-%1x%2.png").arg(size.width()).arg(size.height()));
    }

    // "查询" tells the owner and leaves the box open; from then on the backdrop closes it, ending
    // any editing. Before that first press the backdrop does nothing.
    void buttonAndBackdrop()
    {
        Fixture f(QSize(768, 1024), 4);
        f.edit(1);
        UiTest::tapAt(f.box, QPoint(5, 5));
        QVERIFY(f.box->isVisible());
        QVERIFY(!f.box->clickBackHidden());

        UiTest::tap(f.box->button());
        QCOMPARE(f.recorder.clicks, 1);
        QVERIFY(f.box->isVisible());
        QVERIFY(f.box->clickBackHidden());

        // The panel's edge belongs to the panel.
        UiTest::tapAt(f.box, f.box->panelFrame().toRect().topLeft());
        QVERIFY(f.box->isVisible());

        QVERIFY(f.textField(1)->hasFocus());
        UiTest::tapAt(f.box, QPoint(5, 5));
        QVERIFY(f.box->isHidden());
        QVERIFY(!f.textField(1)->hasFocus());
        QCOMPARE(f.recorder.clicks, 1);

        f.box->BoxShow();
        QVERIFY(f.box->isVisible());
        f.box->BoxHidden();
        QVERIFY(f.box->isHidden());
    }

    // The panel rises by the whole points the edited field reaches below the keyboard's top, in
    // 0.3 seconds, and drops back at once when editing ends.
    void keyboard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<qreal>("keyboardHeight");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("lift");
        // Row 1's field ends at 20 + 40 + 292 = 352 in the box; the keyboard's top is 1024 - height.
        QTest::newRow("37.6 below: up 37") << 1 << 709.6 << false << 37;
        QTest::newRow("0.5 below: stays") << 1 << 672.5 << false << 0;
        QTest::newRow("exactly 1 below: up 1") << 1 << 673.0 << false << 1;
        QTest::newRow("above the keyboard: stays") << 1 << 300.0 << false << 0;
        // Row 5's field ends at 100 + 160 + 40 + 292 = 592.
        QTest::newRow("row 5, 28 below") << 5 << 460.0 << false << 28;
        QTest::newRow("box hidden: moves all the same") << 1 << 709.6 << true << 37;
    }

    void keyboard()
    {
        QFETCH(int, row);
        QFETCH(qreal, keyboardHeight);
        QFETCH(bool, hidden);
        QFETCH(int, lift);

        Fixture f(QSize(768, 1024), 6);
        f.edit(row);
        QCOMPARE(f.box->textFieldFrame(), QRectF(f.textField(row)->geometry()));
        if (hidden)
            f.box->BoxHidden();

        f.box->keyboardDidShow(keyboardHeight);
        QCOMPARE(f.box->keyBoardHeight(), keyboardHeight);
        QCOMPARE(f.box->panelFrame(), QRectF(25, 292 - lift, 718, 440));
        auto *animation = f.box->findChild<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard"));
        QCOMPARE(animation != nullptr, lift > 0);
        if (animation)
            QCOMPARE(animation->duration(), 300);
        QTRY_COMPARE(f.box->panel()->y(), 292 - lift);
        if (hidden)
            return;

        // Return ends editing: straight back to the centre, no animation.
        QTest::keyClick(f.textField(row), Qt::Key_Return);
        QVERIFY(!f.textField(row)->hasFocus());
        QCOMPARE(f.box->panel()->geometry(), QRect(25, 292, 718, 440));
        QCOMPARE(f.box->panelFrame(), QRectF(25, 292, 718, 440));
    }

    void keyboardNoLongerFollowed()
    {
        Fixture f(QSize(768, 1024), 6);
        f.box->removeNotification();
        f.box->BoxHidden();
        f.box->BoxShow();
        f.edit(1);
        f.box->keyboardDidShow(709.6);
        QCOMPARE(f.box->panelFrame(), QRectF(25, 292, 718, 440));
        // Nothing set out to move it.
        QVERIFY(!f.box->findChild<QPropertyAnimation *>(QStringLiteral("ResizeForKeyboard")));
        QCOMPARE(f.box->panel()->geometry(), QRect(25, 292, 718, 440));
    }

    // An owner that comes back asks for the keyboard again: the panel follows it as before.
    void keyboardFollowedAgain()
    {
        Fixture f(QSize(768, 1024), 6);
        f.box->removeNotification();
        f.box->addNotification();
        f.box->addNotification();
        QVERIFY(f.box->isObservingKeyboard());
        f.edit(1);
        f.box->keyboardDidShow(709.6);
        QCOMPARE(f.box->panelFrame(), QRectF(25, 292 - 37, 718, 440));
    }
};

FIELDPAD_TEST_MAIN(TestDIYMessageGetBox)
#include "tst_DIYMessageGetBox.moc"

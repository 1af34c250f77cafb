// The segmented control: a tap on another segment selects it and reports it; a tap on the
// selected one, a drag off a segment, or a change made in code reports nothing.
#include "SegmentedControl.h"
#include "TestMain.h"

#include <QSignalSpy>

class TestSegmentedControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void taps()
    {
        SegmentedControl control({"待办", "办理中", "已办", "全部"});
        control.resize(400, 35);
        control.show();
        QSignalSpy changed(&control, &SegmentedControl::valueChanged);
        QCOMPARE(control.selectedSegmentIndex(), 0);
        QCOMPARE(control.segmentRect(3), QRect(300, 0, 100, 35));

        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center());
        QCOMPARE(control.selectedSegmentIndex(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.takeFirst().first().toInt(), 2);

        QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center());
        QCOMPARE(changed.size(), 0);

        // Pressed on one segment, released on another: no tap.
        QTest::mousePress(&control, Qt::LeftButton, {}, control.segmentRect(0).center());
        QTest::mouseRelease(&control, Qt::LeftButton, {}, control.segmentRect(1).center());
        QCOMPARE(control.selectedSegmentIndex(), 2);
        QCOMPARE(changed.size(), 0);

        control.setSelectedSegmentIndex(3);
        QCOMPARE(control.selectedSegmentIndex(), 3);
        control.setSelectedSegmentIndex(7);
        QCOMPARE(control.selectedSegmentIndex(), 3);
        QCOMPARE(changed.size(), 0);
    }
};

FIELDPAD_TEST_MAIN(TestSegmentedControl)
#include "tst_segmentedcontrol.moc"

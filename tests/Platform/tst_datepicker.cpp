/*
 * Tests a wheel date picker placed in a 768×1024 view. The tests cover how setDate and later bound
 * changes clamp the date, how taps and drags turn a wheel by rows of DatePicker::RowHeight, how a
 * turn past a bound springs back, and which wheels each mode lays out. Each test builds a fresh
 * Form, sets the date without user input, then drives a named child wheel with UiTest taps or
 * QTest mouse events. It then waits with QTRY_ for the turning to settle before checking date()
 * and the dateChanged signal. Two tests also grab screenshots of the view.
 */
#include "DatePicker.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The default time of 14:25:07 gives every date a time of day, so a Date-mode test can check that
// the hidden hour, minute and second survive a turn; at(2024, 3, 15) is 2024-03-15 14:25:07.
QDateTime at(int y, int mo, int d, int h = 14, int mi = 25, int s = 7)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A form's view with the picker as the screens show it: centred over a dimmed control, white
// with a thin light-grey border.
struct Form
{
    explicit Form(DatePicker::Mode mode = DatePicker::Mode::Date)
    {
        view = std::make_unique<QWidget>();
        view->resize(768, 1024);
        // The dim layer is created before the picker, and a later sibling is drawn above an
        // earlier one, so the picker sits on top of it.
        auto *dim = new QWidget(view.get());
        dim->setGeometry(view->rect());
        dim->setStyleSheet(QStringLiteral("background: rgba(211, 211, 211, 128);"));
        // A plain QWidget paints its stylesheet background only with this attribute set.
        dim->setAttribute(Qt::WA_StyledBackground);
        picker = new DatePicker(view.get());
        picker->setDatePickerMode(mode);
        picker->setBorder(QColor(211, 211, 211), 0.5);
        // Subtracting the picker's own centre from the view's centre centres it; this uses the
        // picker's size after the mode is set, since the mode decides how many wheels it has.
        picker->move(view->rect().center() - picker->rect().center());
        view->show();
    }

    // Looks the wheel up by object name under the picker; the result is null when no such child
    // exists, which callers check.
    QWidget *wheel(const QString &name) const { return UiTest::find(picker, name); }

    // A tap on the row `rows` below (negative: above) the chosen one.
    void tapRow(const QString &wheelName, int rows) const
    {
        QWidget *w = wheel(wheelName);
        QVERIFY(w);
        // The wheel's vertical middle is the chosen row, so each row is RowHeight further down;
        // rows = -2 taps two rows above the chosen one.
        UiTest::tapAt(w, QPoint(w->width() / 2, w->height() / 2 + rows * DatePicker::RowHeight));
    }

    std::unique_ptr<QWidget> view;
    DatePicker *picker;
};

} // namespace

class DatePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setDateKeepsWithinBounds_data();
    void setDateKeepsWithinBounds();
    void tapTurnsWheel_data();
    void tapTurnsWheel();
    void turningPastBoundTurnsBack_data();
    void turningPastBoundTurnsBack();
    void dragTurnsWheel_data();
    void dragTurnsWheel();
    void modesHaveTheirWheels_data();
    void modesHaveTheirWheels();
};

void DatePickerTest::setDateKeepsWithinBounds_data()
{
    QTest::addColumn<QDateTime>("minimum");
    QTest::addColumn<QDateTime>("maximum");
    QTest::addColumn<QDateTime>("set");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime min = at(2024, 3, 10, 0, 0, 0);
    const QDateTime max = at(2024, 12, 31, 23, 59, 59);
    QTest::newRow("inside") << min << max << at(2024, 6, 1) << at(2024, 6, 1);
    QTest::newRow("on the minimum") << min << max << min << min;
    QTest::newRow("before the minimum") << min << max << at(2023, 3, 15) << min;
    QTest::newRow("after the maximum") << min << max << at(2049, 12, 31) << max;
    // A null QDateTime as the maximum leaves no upper bound, so a date far past the minimum is
    // kept as given.
    QTest::newRow("minimum only") << min << QDateTime() << at(2049, 12, 31) << at(2049, 12, 31);
    QTest::newRow("no bounds, far past") << QDateTime() << QDateTime() << at(1850, 6, 1) << at(1850, 6, 1);
}

void DatePickerTest::setDateKeepsWithinBounds()
{
    QFETCH(QDateTime, minimum);
    QFETCH(QDateTime, maximum);
    QFETCH(QDateTime, set);
    QFETCH(QDateTime, expected);

    Form form;
    // The spy is attached before the setters so that any signal from programmatic changes would be
    // counted.
    QSignalSpy changed(form.picker, &DatePicker::dateChanged);
    form.picker->setMinimumDate(minimum);
    form.picker->setMaximumDate(maximum);
    form.picker->setDate(set);
    QCOMPARE(form.picker->date(), expected);
    QCOMPARE(changed.count(), 0); // only the user's turns are reported

    // Narrowing the bounds afterwards moves the date in as well.
    form.picker->setMaximumDate(expected.addDays(-1));
    // In the "on the minimum" and "before the minimum" rows, the new maximum falls a day below the
    // minimum, and the date is still expected to follow the maximum.
    QCOMPARE(form.picker->date(), expected.addDays(-1));
}

void DatePickerTest::tapTurnsWheel_data()
{
    QTest::addColumn<DatePicker::Mode>("mode");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("wheel");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QDateTime>("expected");

    const auto date = DatePicker::Mode::Date;
    const auto dateTime = DatePicker::Mode::DateAndTime;
    QTest::newRow("next day") << date << at(2024, 3, 15) << QStringLiteral("dayWheel") << 1 << at(2024, 3, 16);
    QTest::newRow("two days back") << date << at(2024, 3, 15) << QStringLiteral("dayWheel") << -2 << at(2024, 3, 13);
    // Month +1 from 31 January lands in February, and the day is clamped to the month's last day:
    // 29 in the leap year 2024.
    QTest::newRow("month end keeps in month")
        << date << at(2024, 1, 31) << QStringLiteral("monthWheel") << 1 << at(2024, 2, 29);
    // Year -1 from 2024-02-29 goes to 2023, which has no 29 February, so the day is clamped to 28.
    QTest::newRow("leap day to plain year")
        << date << at(2024, 2, 29) << QStringLiteral("yearWheel") << -1 << at(2023, 2, 28);
    // Minute +2 turns 14:25:07 into 14:27:07; the seconds are not shown and stay 7.
    QTest::newRow("minute") << dateTime << at(2024, 3, 15) << QStringLiteral("minuteWheel") << 2
                            << at(2024, 3, 15, 14, 27);
    QTest::newRow("hour") << dateTime << at(2024, 3, 15) << QStringLiteral("hourWheel") << -2
                          << at(2024, 3, 15, 12, 25);
    // In Time mode, the date part of the start value is kept unchanged.
    QTest::newRow("time only") << DatePicker::Mode::Time << at(2024, 3, 15) << QStringLiteral("hourWheel") << 1
                               << at(2024, 3, 15, 15, 25);
    // December is the last month row, so a tap two rows below it hits no row, and the date and
    // signal count stay as they were.
    QTest::newRow("last row stays") << date << at(2024, 12, 15) << QStringLiteral("monthWheel") << 2
                                    << at(2024, 12, 15);
}

void DatePickerTest::tapTurnsWheel()
{
    QFETCH(DatePicker::Mode, mode);
    QFETCH(QDateTime, start);
    QFETCH(QString, wheel);
    QFETCH(int, rows);
    QFETCH(QDateTime, expected);

    Form form(mode);
    form.picker->setDate(start);
    // The spy starts after setDate, so only the tap's turn can be counted.
    QSignalSpy changed(form.picker, &DatePicker::dateChanged);
    form.tapRow(wheel, rows);
    QTRY_COMPARE(form.picker->date(), expected); // the parts the mode hides are kept
    if (expected != start) {
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDateTime(), expected);
    } else {
        // The test waits for the turning to stop before counting, so that a late dateChanged would
        // still be caught.
        QTRY_VERIFY(!form.picker->isTurning());
        QCOMPARE(changed.count(), 0);
    }
}

void DatePickerTest::turningPastBoundTurnsBack_data()
{
    QTest::addColumn<QString>("wheel");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QDateTime>("bound");
    QTest::addColumn<QDateTime>("afterDayBefore");

    // From 2024-03-15 14:25 between 2024-03-10 00:00 and 2024-03-16 23:00.
    QTest::newRow("month before the minimum")
        << QStringLiteral("monthWheel") << -1 << at(2024, 3, 10, 0, 0, 0) << at(2024, 3, 9, 0, 0, 0);
    // Day +2 gives 2024-03-17 14:25:07, which is past the maximum, so the date becomes 2024-03-16
    // 23:00; one day back gives 2024-03-15 23:00, which is inside the bounds.
    QTest::newRow("days past the maximum")
        << QStringLiteral("dayWheel") << 2 << at(2024, 3, 16, 23, 0, 0) << at(2024, 3, 15, 23, 0, 0);
}

void DatePickerTest::turningPastBoundTurnsBack()
{
    QFETCH(QString, wheel);
    QFETCH(int, rows);
    QFETCH(QDateTime, bound);
    QFETCH(QDateTime, afterDayBefore);

    Form form;
    form.picker->setMinimumDate(at(2024, 3, 10, 0, 0, 0));
    form.picker->setMaximumDate(at(2024, 3, 16, 23, 0, 0));
    form.picker->setDate(at(2024, 3, 15));
    UiTest::grab(form.view.get(), QStringLiteral("datepicker-bounds.png"));

    form.tapRow(wheel, rows);
    QTRY_COMPARE(form.picker->date(), bound);
    QTRY_VERIFY(!form.picker->isTurning()); // the wheels have turned back
    // The date can reach the bound before the spring-back ends, so it is compared again once the
    // wheels are still, to prove the turn back did not move it.
    QCOMPARE(form.picker->date(), bound);

    // The wheels show the bound again: one day back from there lands next to it, or on it again
    // when the bound is the minimum.
    form.tapRow(QStringLiteral("dayWheel"), -1);
    const QDateTime expected
        = afterDayBefore < form.picker->minimumDate() ? form.picker->minimumDate() : afterDayBefore;
    // The tap is expected to start the turn at once, before the event loop runs.
    QVERIFY(form.picker->isTurning());
    QTRY_VERIFY(!form.picker->isTurning());
    QCOMPARE(form.picker->date(), expected);
}

void DatePickerTest::dragTurnsWheel_data()
{
    QTest::addColumn<int>("holdMs"); // from the last move to the release, by the events' clock
    QTest::addColumn<QDateTime>("expected");
    // Three rows up, held still before letting go: no flick.
    QTest::newRow("held still") << 150 << at(2024, 3, 18);
    // Let go while moving fast: the wheel carries on, as far as it may.
    QTest::newRow("flicked") << 10 << at(2024, 3, 30);
}

void DatePickerTest::dragTurnsWheel()
{
    QFETCH(int, holdMs);
    QFETCH(QDateTime, expected);
    Form form;
    form.picker->setDate(at(2024, 3, 15));
    QWidget *day = form.wheel(QStringLiteral("dayWheel"));
    // The press starts one row below the chosen day.
    const QPoint start(day->width() / 2, day->height() / 2 + DatePicker::RowHeight);
    QTest::mousePress(day, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(day, start - QPoint(0, step * DatePicker::RowHeight / 2), 10);
    // The release is at the last move's position, so only the delay differs between rows: 150 ms
    // stops at three rows (15 to 18), while 10 ms lets the wheel keep going, to day 30 here.
    QTest::mouseRelease(day, Qt::LeftButton, {}, start - QPoint(0, 3 * DatePicker::RowHeight), holdMs);
    QTRY_COMPARE(form.picker->date(), expected);
}

void DatePickerTest::modesHaveTheirWheels_data()
{
    QTest::addColumn<DatePicker::Mode>("mode");
    QTest::addColumn<QStringList>("wheels");
    QTest::newRow("date") << DatePicker::Mode::Date
                          << QStringList {QStringLiteral("yearWheel"), QStringLiteral("monthWheel"),
                                          QStringLiteral("dayWheel")};
    QTest::newRow("date and time") << DatePicker::Mode::DateAndTime
                                   << QStringList {QStringLiteral("yearWheel"), QStringLiteral("monthWheel"),
                                                   QStringLiteral("dayWheel"), QStringLiteral("hourWheel"),
                                                   QStringLiteral("minuteWheel")};
    QTest::newRow("time") << DatePicker::Mode::Time
                          << QStringList {QStringLiteral("hourWheel"), QStringLiteral("minuteWheel")};
}

void DatePickerTest::modesHaveTheirWheels()
{
    QFETCH(DatePicker::Mode, mode);
    QFETCH(QStringList, wheels);

    Form form(mode);
    form.picker->setDate(at(2024, 3, 15));
    // The picker keeps the size it hints for the mode's set of wheels.
    QCOMPARE(form.picker->size(), form.picker->sizeHint());
    int right = 0;
    for (const QString &name : wheels) {
        QWidget *w = form.wheel(name);
        QVERIFY2(w, qPrintable(name));
        // Each wheel starts at or right of the previous one's right edge, so they do not overlap
        // and appear in the listed order.
        QVERIFY(w->x() >= right); // left to right in this order
        QVERIFY(w->width() >= 44);
        right = w->x() + w->width();
    }
    // findChildren searches recursively, so the wheels are the picker's only descendant widgets: 3
    // in Date, 5 in DateAndTime and 2 in Time mode.
    QCOMPARE(form.picker->findChildren<QWidget *>().size(), wheels.size());
    // The data tag names the screenshot, with spaces made hyphens: "date and time" becomes
    // datepicker-date-and-time.png.
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    UiTest::grab(form.view.get(),
                 QStringLiteral("datepicker-%1.png").arg(tag.replace(QLatin1Char(' '), QLatin1Char('-'))));
}

FIELDPAD_TEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"

// Telling what the user typed from what the app filled in itself: a form's values as they stood
// before the user touched them, kept across the app's own later changes (an answer's merchant, a
// list's first entry) only while the user had not touched them.
#include "CoreTestMain.h"
#include "UntouchedValues.h"

#include <QStringList>

class TestUntouchedValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The user's change before or after the app's own, in every order that matters; the form
    // starts as ["", "一般"] and the app fills the first value with "华联".
    void typedOrFilled_data()
    {
        QTest::addColumn<QStringList>("typedBefore"); // the form after the user, before the fill (empty: untouched)
        QTest::addColumn<QString>("typedAfter"); // what the user types into the second value after the fill
        QTest::addColumn<bool>("touched");
        QTest::newRow("nothing typed, filled") << QStringList() << QString() << false;
        QTest::newRow("typed after the fill") << QStringList() << "紧急" << true;
        QTest::newRow("typed before the fill") << QStringList {"", "紧急"} << QString() << true;
        // The user put back what was there: nothing of theirs would be lost.
        QTest::newRow("typed back to the start before the fill") << QStringList {"", "一般"} << QString() << false;
        QTest::newRow("typed back to the filled value") << QStringList() << "一般" << false;
    }

    void typedOrFilled()
    {
        QFETCH(QStringList, typedBefore);
        QFETCH(QString, typedAfter);
        QFETCH(bool, touched);
        QStringList form {"", "一般"};
        UntouchedValues<QStringList> untouched;
        untouched.take(form);
        QVERIFY(!untouched.touched(form));
        if (!typedBefore.isEmpty())
            form = typedBefore;
        untouched.refill([&form] { return form; }, [&form] { form[0] = QStringLiteral("华联"); });
        if (!typedAfter.isNull())
            form[1] = typedAfter;
        QCOMPARE(untouched.touched(form), touched);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestUntouchedValues)
#include "tst_untouchedvalues.moc"

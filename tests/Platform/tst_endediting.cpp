// Ending the typing in a field: a tap on the screen's background (not one a control takes), and
// Return in a single-line or a multi-line field.
#include "EndEditing.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Counts the presses that reach it: the tap still does what it did.
class EditingScreen : public QWidget
{
public:
    // Presses that reach the screen itself; a press taken by a child control never gets here.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // The press is passed on to the base class, so the tap still gets its usual handling after
        // being counted.
        QWidget::mousePressEvent(event);
    }
};

struct Fixture
{
    Fixture()
    {
        // (600, 600) lies outside the field, label and button placed below, so a tap there hits
        // only the screen.
        screen.resize(768, 1024);
        field = new QLineEdit(&screen);
        field->setGeometry(20, 20, 300, 40);
        label = new QLabel(QStringLiteral("请输入用户名"), &screen);
        label->setGeometry(20, 100, 300, 40);
        button = new QPushButton(QStringLiteral("登录"), &screen);
        button->setGeometry(20, 200, 300, 40);
        // Without focus on click, the button cannot take focus from the field itself, so a field
        // that stays focused shows that the button's tap did not end editing.
        button->setFocusPolicy(Qt::NoFocus);
        screen.show();
    }

    EditingScreen screen;
    QLineEdit *field;
    QLabel *label;
    QPushButton *button;
};

} // namespace

class TestEndEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backgroundTap_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("ends");
        QTest::newRow("background") << "background" << true;
        QTest::newRow("a label lets the touch through") << "label" << true;
        QTest::newRow("a button takes it") << "button" << false;
    }

    void backgroundTap()
    {
        QFETCH(QString, where);
        QFETCH(bool, ends);
        Fixture f;
        // The handler is installed before typing starts; without it, a background tap changes
        // nothing, as withoutItATapChangesNothing checks.
        EndEditing::onBackgroundTap(&f.screen);
        QVERIFY(UiTest::startTyping(f.field));
        QSignalSpy clicked(f.button, &QPushButton::clicked);
        if (where == "background")
            UiTest::tapAt(&f.screen, QPoint(600, 600));
        else if (where == "label")
            UiTest::tap(f.label);
        else
            UiTest::tap(f.button);
        QCOMPARE(f.field->hasFocus(), !ends);
        // A press on the label passes through to the screen and counts once; the button accepts
        // its press, so the screen sees none.
        QCOMPARE(f.screen.presses, ends ? 1 : 0);
        QCOMPARE(clicked.size(), where == "button" ? 1 : 0);
    }

    void withoutItATapChangesNothing()
    {
        Fixture f;
        QVERIFY(UiTest::startTyping(f.field));
        UiTest::tapAt(&f.screen, QPoint(600, 600));
        QVERIFY(f.field->hasFocus());
    }

    // Only what is inside the view ends: typing elsewhere goes on.
    void onlyInsideTheView()
    {
        Fixture f;
        auto *other = new QWidget(&f.screen);
        other->setGeometry(0, 500, 768, 400);
        other->show();
        EndEditing::onBackgroundTap(other);
        QVERIFY(UiTest::startTyping(f.field));
        // The tap lands inside `other`, which has the handler, but the field is outside `other`,
        // so typing goes on.
        UiTest::tapAt(other, QPoint(100, 100));
        QVERIFY(f.field->hasFocus());
        // endEditing ends only focus held inside the given widget: nothing happens for `other`,
        // while the screen holds the field.
        EndEditing::endEditing(other);
        QVERIFY(f.field->hasFocus());
        EndEditing::endEditing(&f.screen);
        QVERIFY(!f.field->hasFocus());
    }

    void returnInALine()
    {
        Fixture f;
        EndEditing::onReturn(f.field);
        QSignalSpy returned(f.field, &QLineEdit::returnPressed);
        QVERIFY(UiTest::startTyping(f.field));
        QTest::keyClicks(f.field, QStringLiteral("zhangwei"));
        // Return ends editing, yet returnPressed still fires once and the typed text stays.
        QTest::keyClick(f.field, Qt::Key_Return);
        QVERIFY(!f.field->hasFocus());
        QCOMPARE(returned.size(), 1);
        QCOMPARE(f.field->text(), QStringLiteral("zhangwei"));
    }

    void returnInAText_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void returnInAText()
    {
        QFETCH(int, key);
        Fixture f;
        auto *text = new QPlainTextEdit(&f.screen);
        text->setGeometry(20, 300, 300, 120);
        text->show();
        EndEditing::onReturn(text);
        QVERIFY(UiTest::startTyping(text));
        QTest::keyClicks(text, QStringLiteral("no one home"));
        // The text is unchanged afterwards, so neither Return nor Enter inserts a new line while
        // it ends editing.
        QTest::keyClick(text, Qt::Key(key));
        QVERIFY(!text->hasFocus());
        QCOMPARE(text->toPlainText(), QStringLiteral("no one home"));
    }
};

FIELDPAD_TEST_MAIN(TestEndEditing)
#include "tst_endediting.moc"

// Locked fields (what the back end has accepted) through the real controls: a tap says why and
// changes nothing, and nothing else a finger or a keyboard sends reaches a control either: a
// double tap, a release, keys and the input method.
#include "DIYSelectField.h"
#include "LockedFields.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>

namespace {

// What reaches a control of what a finger or a keyboard sends; it listens before the lock does,
// so the lock's own filter, installed later, sees every event first.
class Reached : public QObject
{
public:
    QList<QEvent::Type> events;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            events << event->type();
            break;
        default:
            break;
        }
        return false;
    }
};

class SelectedLog : public DIYSelectFieldDelegate
{
public:
    int selected = 0;
    void selectedDIYSelectField(DIYSelectField *) override { ++selected; }
};

// A page of the four kinds of control on the shown window, each showing something, before and
// after the lock.
struct LockedForm
{
    QWidget *root = UiTest::showPlainScreen();
    QLineEdit *line = new QLineEdit(QStringLiteral("京味轩"), root);
    QPlainTextEdit *remark = new QPlainTextEdit(QStringLiteral("两层门面"), root);
    QPushButton *button = new QPushButton(QStringLiteral("拍照"), root);
    DIYSelectField *choice = new DIYSelectField(root);
    SelectedLog log;
    int refused = 0;

    LockedForm()
    {
        auto *layout = new QVBoxLayout(root);
        for (QWidget *control : {static_cast<QWidget *>(line), static_cast<QWidget *>(remark),
                                 static_cast<QWidget *>(button), static_cast<QWidget *>(choice)}) {
            control->setMinimumHeight(40);
            layout->addWidget(control);
        }
        choice->setTitle(QStringLiteral("河南省"));
        choice->setDelegate(&log);
        for (QWidget *child : root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    ~LockedForm()
    {
        choice->setDelegate(nullptr);
        Window::destroyInstance();
    }

    void lock() { LockedFields::lock(root, [this] { ++refused; }); }

    QWidget *control(const QString &kind) const
    {
        if (kind == QLatin1String("line"))
            return line;
        if (kind == QLatin1String("remark"))
            return remark->viewport();
        if (kind == QLatin1String("button"))
            return button;
        return choice;
    }

    QStringList shown() const { return {line->text(), remark->toPlainText(), choice->title()}; }
};

using Send = std::function<void(QWidget *)>;

} // namespace

Q_DECLARE_METATYPE(Send)

class TestLockedFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingGetsThrough_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Send>("send");
        QTest::addColumn<bool>("tellsWhy");

        const QList<std::tuple<const char *, Send, bool>> events {
            {"tap", Send([](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }), true},
            {"double tap", Send([](QWidget *w) {
                 QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
                 QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
             }),
             true},
            {"release alone", Send([](QWidget *w) { QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center()); }),
             false},
            {"middle-button release (a paste)",
             Send([](QWidget *w) { QTest::mouseRelease(w, Qt::MiddleButton, {}, w->rect().center()); }), false},
            {"keys", Send([](QWidget *w) {
                 QTest::keyClick(w, Qt::Key_A);
                 QTest::keyClick(w, Qt::Key_Space);
                 QTest::keyClick(w, Qt::Key_Backspace);
                 QTest::keyClick(w, Qt::Key_Return);
             }),
             false},
            {"input method", Send([](QWidget *w) {
                 QInputMethodEvent commit;
                 commit.setCommitString(QStringLiteral("改"));
                 QApplication::sendEvent(w, &commit);
             }),
             false},
        };
        for (const char *kind : {"line", "remark", "button", "choice"})
            for (const auto &[name, send, tellsWhy] : events)
                QTest::addRow("%s: %s", kind, name) << QString::fromLatin1(kind) << send << tellsWhy;
    }

    // Whatever reaches a locked control, it shows what it showed, no button is pressed and no
    // list opens; only a press says why.
    void nothingGetsThrough()
    {
        QFETCH(QString, kind);
        QFETCH(Send, send);
        QFETCH(bool, tellsWhy);
        LockedForm form;
        QVERIFY(form.root);
        QSignalSpy clicked(form.button, &QPushButton::clicked);
        QSignalSpy pressed(form.button, &QPushButton::pressed);
        const QStringList before = form.shown();
        Reached reached;
        form.control(kind)->installEventFilter(&reached);
        form.lock();
        send(form.control(kind));
        QCoreApplication::processEvents();
        form.control(kind)->removeEventFilter(&reached);
        QCOMPARE(reached.events, QList<QEvent::Type>());
        QCOMPARE(form.shown(), before);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(form.log.selected, 0);
        QVERIFY(!form.line->hasFocus() && !form.remark->hasFocus());
        QCOMPARE(form.refused > 0, tellsWhy);
    }
};

FIELDPAD_TEST_MAIN(TestLockedFields)
#include "tst_lockedfields.moc"

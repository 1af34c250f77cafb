// Every page of the perform screen pictured with demo data, at the perform screen's page size and
// resized: no control outside its page or area, none over another, no caption cut short. And the
// check itself finds those faults.
#include "EmptyTaskPage.h"
#include "LayoutCheck.h"
#include "TaskPage.h"
#include "TaskPageDemo.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

class TestTaskPageScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("frame");
        for (const QString &name : TaskPageDemo::names()) {
            // The perform screen's page area on a 768 x 1024 tablet in portrait, and in landscape.
            QTest::newRow(qPrintable(name + QStringLiteral(", 768 wide"))) << name << QRect(0, 56, 768, 819);
            QTest::newRow(qPrintable(name + QStringLiteral(", 1024 wide"))) << name << QRect(0, 56, 1024, 563);
        }
    }

    void pages()
    {
        QFETCH(QString, name);
        QFETCH(QRect, frame);
        QWidget screen;
        screen.resize(frame.width(), frame.bottom() + 86);
        QWidget *page = TaskPageDemo::make(name, &screen, frame);
        QVERIFY(page);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(page->geometry(), frame);
        // Laid out from its own size: made at the other size and then given this frame while
        // showing (as a turned tablet does), every widget of it lies where it lies on the page
        // made at this size.
        const QRect other = frame.width() == 768 ? QRect(0, 56, 1024, 563) : QRect(0, 56, 768, 819);
        auto *turned = qobject_cast<TaskPage *>(TaskPageDemo::make(name, &screen, other));
        QVERIFY(turned);
        turned->show();
        turned->setFrame(frame);
        QCOMPARE(turned->geometry(), frame);
        // Scroll areas place their bars once the posted layout requests have run, on both pages.
        UiTest::settle();
        const auto frames = [](QWidget *of) {
            QStringList out;
            for (QWidget *w : of->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(of) || qobject_cast<QScrollBar *>(w))
                    continue;
                const QRect r(w->mapTo(of, QPoint(0, 0)), w->size());
                out << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                           .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height());
            }
            out.sort();
            return out;
        };
        QCOMPARE(frames(turned), frames(page));
        delete turned;

        // A step with nothing to fill in says so.
        if (auto *empty = qobject_cast<EmptyTaskPage *>(page)) {
            QLabel *note = empty->noteLabel();
            QVERIFY(note && note->isVisible());
            QCOMPARE(note->text(), QStringLiteral("本环节无需填写内容"));
            QVERIFY(page->rect().contains(QRect(note->mapTo(page, QPoint(0, 0)), note->size())));
            const QImage drawn = page->grab(QRect(note->mapTo(page, QPoint(0, 0)), note->size())).toImage();
            int inked = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (qGray(drawn.pixel(x, y)) < 200)
                        ++inked;
            QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
        }

        const QStringList problems = LayoutCheck::problems(page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // Drawn, not blank.
        const QImage picture = page->grab().toImage();
        QCOMPARE(picture.width(), frame.width());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));
    }

    void checkFindsFaults()
    {
        QWidget page;
        page.resize(300, 200);
        auto *first = new QLabel(QStringLiteral("终端编号"), &page);
        first->setGeometry(10, 10, 100, 20);
        auto *second = new QPushButton(QStringLiteral("确定"), &page);
        second->setGeometry(100, 25, 80, 30);
        auto *outside = new QLabel(QStringLiteral("备注"), &page);
        outside->setGeometry(250, 100, 80, 20);
        auto *cut = new QLabel(QStringLiteral("一段放不下的很长的说明文字"), &page);
        cut->setGeometry(10, 150, 60, 20);
        auto *area = new QScrollArea(&page);
        area->setGeometry(10, 60, 200, 30);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *content = new QWidget;
        content->resize(150, 80);
        area->setWidget(content);
        page.show();

        const QString found = LayoutCheck::problems(&page).join(QLatin1Char('\n'));
        QVERIFY2(found.contains(QStringLiteral("overlaps")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("lies outside")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("cuts its text")), qPrintable(found));
        QVERIFY2(found.contains(QStringLiteral("does not scroll")), qPrintable(found));

        second->setGeometry(120, 10, 80, 30);
        outside->setGeometry(210, 100, 80, 20);
        cut->setGeometry(10, 150, 280, 20);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QCOMPARE(LayoutCheck::problems(&page), QStringList());
    }

    // Two controls in one scrolled content overlap even where it is scrolled out of sight; in
    // two areas side by side, only what shows counts.
    void checkScrolledContent()
    {
        QWidget page;
        page.resize(300, 400);
        auto *area = new QScrollArea(&page);
        area->setGeometry(0, 0, 300, 100);
        auto *content = new QWidget;
        content->resize(280, 400);
        auto *low = new QLabel(QStringLiteral("甲"), content);
        low->setGeometry(10, 300, 50, 20);
        auto *over = new QLabel(QStringLiteral("乙"), content);
        over->setGeometry(40, 310, 50, 20);
        area->setWidget(content);
        auto *below = new QLabel(QStringLiteral("丙"), &page);
        // Where the scrolled-away labels would lie, but outside their area.
        below->setGeometry(10, 300, 50, 20);
        page.show();
        const QStringList problems = LayoutCheck::problems(&page);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(QStringLiteral("overlaps")));
    }
};

FIELDPAD_TEST_MAIN(TestTaskPageScreens)
#include "tst_taskpagescreens.moc"

// The screen kit's pieces that no screen test reaches on its own: the rows model as values (what a
// row shows, the rows taken out of an answer), the record lists' columns (titles over their texts,
// nothing at the window's edge, lines ending between words), the painted buttons' colours, the
// touch scroll area under a finger, a search box's start and end pickers side by side, how long an
// outcome's text stays, and the one question before typed work is dropped.
#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "BranchDetailsViewController.h"
#include "DatePicker.h"
#include "MerchantRowPainter.h"
#include "MyTaskRowPainter.h"
#include "NavigationController.h"
#include "PaintedRow.h"
#include "PopAfter.h"
#include "ProgressHud.h"
#include "RowLook.h"
#include "RowPainter.h"
#include "RowTable.h"
#include "RowsModel.h"
#include "ScheduleRowPainter.h"
#include "ScreenLook.h"
#include "SearchDatePicker.h"
#include "SuccessMessage.h"
#include "TMSRowPainter.h"
#include "TaskReturnRowPainter.h"
#include "TaskRowPainter.h"
#include "TestMain.h"
#include "Theme.h"
#include "TouchScrollArea.h"
#include "TreatyRowPainter.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"
#include "Window.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSet>
#include <QSignalSpy>

#include <functional>

namespace {

// A painted button's look in colours no theme uses.
const QColor LookFill(250, 240, 200);
const QColor LookPressed(200, 120, 40);
const QColor LookBorder(10, 120, 10);

// Every record list with a header, its painter made as its screen makes it, and its header's
// height; whether the list spans the window (the branch's terminals sit inside a card).
struct ListUnderTest
{
    const char *name;
    std::function<RowPainter *(QObject *)> painter;
    int headerHeight;
    bool spansWindow;
};

const QList<ListUnderTest> &listsUnderTest()
{
    using Schedule = ScheduleRowPainter;
    static const QList<ListUnderTest> lists {
        {"my work orders", [](QObject *p) { return new MyTaskRowPainter(p); }, RowTable::HeaderHeight, true},
        {"work-order search", [](QObject *p) { return new TaskRowPainter(p); }, RowTable::HeaderHeight, true},
        {"returned work orders", [](QObject *p) { return new TaskReturnRowPainter(p); },
         TaskReturnRowPainter::RowHeight, true},
        {"saved applications", [](QObject *p) { return new TreatyRowPainter(false, p); },
         TreatyRowPainter::HeaderHeight, true},
        {"returned applications", [](QObject *p) { return new TreatyRowPainter(true, p); },
         TreatyRowPainter::HeaderHeight, true},
        {"progress search", [](QObject *p) { return new Schedule(Schedule::Kind::Merchant, p); },
         Schedule::headerHeight(Schedule::Kind::Merchant), true},
        {"progress steps", [](QObject *p) { return new Schedule(Schedule::Kind::ProtocolNode, p); },
         Schedule::headerHeight(Schedule::Kind::ProtocolNode), true},
        {"progress work orders", [](QObject *p) { return new Schedule(Schedule::Kind::TaskNode, p); },
         Schedule::headerHeight(Schedule::Kind::TaskNode), true},
        {"merchant search", [](QObject *p) { return new MerchantRowPainter(p); }, RowTable::HeaderHeight, true},
        {"TMS requests", [](QObject *p) { return new TMSRowPainter(p); }, RowTable::HeaderHeight, true},
        {"branch terminals", &BranchDetailsViewController::terminalPainter,
         BranchDetailsViewController::TerminalHeaderHeight, false},
    };
    return lists;
}

// The rows of rowsOfAnAnswer: raw literals stay out of the test class, where moc would stumble on
// them.
void addAnswerRows()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVariantList>("rows");
    const QString empty;
    QTest::newRow("rows with nulls")
        << QStringLiteral(R"({"status":1,"taskList":[{"taskId":12,"merchantName":null,)"
                          R"("terminals":[{"sn":null}]},{"taskId":13,"merchantName":"乙"}]})")
        << QVariantList {
               QVariantMap {{QStringLiteral("taskId"), 12},
                            {QStringLiteral("merchantName"), empty},
                            {QStringLiteral("terminals"), QVariantList {QVariantMap {{QStringLiteral("sn"), empty}}}}},
               QVariantMap {{QStringLiteral("taskId"), 13}, {QStringLiteral("merchantName"), QStringLiteral("乙")}}};
    QTest::newRow("empty list") << QStringLiteral(R"({"status":1,"taskList":[]})") << QVariantList {};
    QTest::newRow("no list") << QStringLiteral(R"({"status":1})") << QVariantList {};
    QTest::newRow("not a list") << QStringLiteral(R"({"status":1,"taskList":"无"})") << QVariantList {};
    QTest::newRow("not an object") << QStringLiteral(R"([{"taskId":1}])") << QVariantList {};
    QTest::newRow("not JSON") << QStringLiteral("<html>") << QVariantList {};
}

} // namespace

class TestScreenKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a row shows is its display field as a text, numbers without a decimal tail and nothing
    // for what is no text; the whole row stays available as it came.
    void rowsModelShowsTheDisplayField_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QVariant(QStringLiteral("张三商店")) << QStringLiteral("张三商店");
        QTest::newRow("whole number") << QVariant(30001.0) << QStringLiteral("30001");
        QTest::newRow("null") << QVariant::fromValue(nullptr) << QString();
        QTest::newRow("missing") << QVariant() << QString();
        QTest::newRow("a list") << QVariant(QVariantList {1, 2}) << QString();
    }

    void rowsModelShowsTheDisplayField()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QVariantMap row {{QStringLiteral("id"), 7}};
        if (value.isValid())
            row.insert(QStringLiteral("merchantName"), value);
        RowsModel model(QStringLiteral("merchantName"));
        model.setRows({row});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0).data(Qt::DisplayRole).toString(), shown);
        QCOMPARE(model.index(0).data(Qt::UserRole).toMap(), row);
        QCOMPARE(model.row(0), row);
    }

    // New rows reset the list at once; outside the rows, and beneath a row, there is nothing. A
    // model without a display field shows no text.
    void rowsModelEdges()
    {
        RowsModel model(QStringLiteral("name"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows({QVariantMap {{QStringLiteral("name"), QStringLiteral("一")}},
                       QVariantMap {{QStringLiteral("name"), QStringLiteral("二")}}});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.rowCount(model.index(0)), 0);
        QVERIFY(!model.data(model.index(2), Qt::UserRole).isValid());
        QCOMPARE(model.row(5), QVariantMap());
        QCOMPARE(model.row(-1), QVariantMap());

        model.setRows({});
        QCOMPARE(reset.size(), 2);
        QCOMPARE(model.rowCount(), 0);

        RowsModel unnamed(QString {});
        unnamed.setRows({QVariantMap {{QString(), QStringLiteral("x")}}});
        QVERIFY(!unnamed.index(0).data(Qt::DisplayRole).isValid());
    }

    // The rows of a list answer, as records with their nulls (at any depth) as empty texts; an
    // answer without the list, or with something else under its key, has no rows.
    void rowsOfAnAnswer_data() { addAnswerRows(); }

    void rowsOfAnAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QVariantList, rows);
        const QVariantList taken = RowsModel::rowsOf(AnswerEnvelope::decode(answer), QStringLiteral("taskList"));
        // As JSON: a null left in place would read null there, not "".
        QCOMPARE(QJsonArray::fromVariantList(taken), QJsonArray::fromVariantList(rows));
    }

    // A painted button shows its fill, the pressed fill while held and grey while it cannot act;
    // its line only where the look has one; its title in the look's text colour. The action
    // button is white on the bar blue.
    // Every list's header titles sit over its rows' columns, their edges the same to the point, on a
    // tablet's narrow and wide side; each text of a row is painted inside its column's title; no
    // column overlaps the next or runs into the window's edge.
    void listColumnsLineUp_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("width");
        for (int list = 0; list < listsUnderTest().size(); ++list) {
            for (int width : {768, 1024})
                QTest::addRow("%s at %d", listsUnderTest().at(list).name, width) << list << width;
        }
    }

    void listColumnsLineUp()
    {
        QFETCH(int, list);
        QFETCH(int, width);
        const ListUnderTest &under = listsUnderTest().at(list);
        RowTable table(nullptr, under.headerHeight);
        RowPainter *painter = under.painter(&table);
        table.setRowPainter(painter);
        // A short text of its own in every column: none may land under another's title.
        QVariantMap record;
        for (int column = 0; column < painter->columns().size(); ++column)
            record.insert(painter->columns().at(column).key, QStringLiteral("T%1").arg(column));
        RowsModel model(QString {});
        model.setRows({record});
        table.setModel(&model);
        table.resize(width, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const int rowWidth = table.viewport()->width();
        QCOMPARE(rowWidth, width);
        const QRect rowRect = table.visualRect(model.index(0, 0));
        QCOMPARE(rowRect.width(), width);
        const PaintedRow::Painting painted = PaintedRow::paint(&table, 0);

        int titles = 0;
        int previousRight = -1;
        for (int column = 0; column < painter->columns().size(); ++column) {
            const RowPainter::Column &given = painter->columns().at(column);
            const QRect frame = painter->columnFrame(column, rowWidth);
            QVERIFY2(frame.left() > previousRight, qPrintable(given.title));
            previousRight = frame.right();
            QLabel *title = table.headerTitleOf(column);
            QCOMPARE(title != nullptr, !given.title.isEmpty());
            if (!title)
                continue;
            ++titles;
            QCOMPARE(title->text(), given.title);
            QVERIFY(title->isVisible());
            QCOMPARE(title->geometry().left(), frame.left());
            QCOMPARE(title->geometry().right(), frame.right());
            if (given.key.isEmpty())
                continue;
            const QString text = QStringLiteral("T%1").arg(column);
            bool found = false;
            for (const PaintedRow::Text &piece : painted.texts) {
                if (piece.text != text)
                    continue;
                found = true;
                QVERIFY2(piece.where.left() >= title->geometry().left()
                             && piece.where.right() <= title->geometry().right() + 1,
                         qPrintable(given.title));
            }
            QVERIFY2(found, qPrintable(given.title));
        }
        QVERIFY(titles > 0);
        // The last column keeps off the edge: its text never touches the window's frame.
        if (under.spansWindow)
            QVERIFY2(previousRight < width - 8, qPrintable(QString::number(previousRight)));
        else
            QVERIFY(previousRight < width);
    }

    // A row's text ends its lines between words: Chinese words found by the dictionary, numbers,
    // dates and Latin words whole; a word longer than the line is cut by characters, and the last
    // line allowed is cut with "…" when the text goes on.
    void rowTextWrapsBetweenWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitting"); // the line is as wide as this text
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a company's name")
            << QStringLiteral("北京鲜丰水果有限公司") << QStringLiteral("北京鲜丰水果有限") << 2
            << QStringList {"北京鲜丰水果", "有限公司"};
        QTest::newRow("a date with its time")
            << QStringLiteral("2025-03-04 12:13:00") << QStringLiteral("2025-03-04 12:") << 2
            << QStringList {"2025-03-04", "12:13:00"};
        QTest::newRow("Latin words") << QStringLiteral("Beijing Fresh Fruit") << QStringLiteral("Beijing Fresh Fr") << 2
                                     << QStringList {"Beijing Fresh", "Fruit"};
        QTest::newRow("one word wider than a line")
            << QStringLiteral("GD2025030021GD2025030022") << QStringLiteral("GD2025030021") << 2
            << QStringList {"GD2025030021", "GD2025030022"};
        QTest::newRow("fits on one line")
            << QStringLiteral("华联超市") << QStringLiteral("华联超市") << 2 << QStringList {"华联超市"};
        QTest::newRow("empty") << QString() << QStringLiteral("华联") << 2 << QStringList {};
    }

    void rowTextWrapsBetweenWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, fitting);
        QFETCH(int, maxLines);
        QFETCH(QStringList, lines);
        QFont font;
        font.setPixelSize(RowLook::TextPixelSize);
        const QFontMetrics metrics(font);
        QCOMPARE(RowLook::wrappedLines(text, metrics, metrics.horizontalAdvance(fitting), maxLines), lines);
    }

    void rowTextCutAfterItsLastLine()
    {
        QFont font;
        font.setPixelSize(RowLook::TextPixelSize);
        const QFontMetrics metrics(font);
        const QString reason = QStringLiteral("营业执照照片不清晰，请重新拍摄并核对执照号码");
        const int width = metrics.horizontalAdvance(QStringLiteral("营业执照照片不清晰，"));
        const QStringList lines = RowLook::wrappedLines(reason, metrics, width, 2);
        QCOMPARE(lines.size(), 2);
        // The comma stays with the word before it.
        QCOMPARE(lines.at(0), QStringLiteral("营业执照照片不清晰，"));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("请")) && lines.at(1).endsWith(QChar(0x2026)),
                 qPrintable(lines.at(1)));
        QVERIFY(metrics.horizontalAdvance(lines.at(1)) <= width);
    }

    // A record holding megabytes of text (an absurd answer) paints its row as a short one does:
    // the start of the text in the column's lines, the last cut with "…", centred or from the left.
    void rowOfMegabytesPaintsItsStart_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("centred, two lines") << int(RowPainter::Align::Centre) << 2;
        QTest::newRow("from the left, one line") << int(RowPainter::Align::Left) << 1;
    }

    void rowOfMegabytesPaintsItsStart()
    {
        QFETCH(int, align);
        QFETCH(int, maxLines);
        const QString start = QStringLiteral("北京鲜丰水果有限公司");
        const QString text = start.repeated(500000); // 5 million characters
        RowTable table;
        auto *painter = new RowPainter({{QString(), QStringLiteral("taskRemark"), 0, 200, maxLines}}, 200, 60, &table);
        painter->setAlign(RowPainter::Align(align));
        table.setRowPainter(painter);
        RowsModel model(QString {});
        model.setRows({QVariantMap {{"taskRemark", text}}});
        table.setModel(&model);
        table.resize(200, 120);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const PaintedRow::Painting painted = PaintedRow::paint(&table, 0);
        const QString shown = painted.textIn(table.visualRect(model.index(0, 0)));
        QVERIFY2(shown.startsWith(start) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // As much as the column's lines hold, in so many lines.
        QVERIFY2(shown.size() > 10 * maxLines && shown.size() < 20 * maxLines, qPrintable(shown));
        QSet<qreal> lines;
        for (const PaintedRow::Text &piece : painted.texts)
            lines << piece.where.top();
        QCOMPARE(lines.size(), maxLines);
    }

    void paintedButtonColours_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("bordered");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        QTest::newRow("idle, in a line") << QStringLiteral("idle") << true << LookFill << LookBorder;
        QTest::newRow("held") << QStringLiteral("held") << true << LookPressed << LookBorder;
        QTest::newRow("cannot act") << QStringLiteral("disabled") << true << QColor(170, 170, 170) << LookBorder;
        QTest::newRow("no line") << QStringLiteral("idle") << false << LookFill << LookFill;
        QTest::newRow("action button") << QStringLiteral("action") << false << QColor(Theme::ActionBlue)
                                       << QColor(Theme::ActionBlue);
    }

    void paintedButtonColours()
    {
        QFETCH(QString, state);
        QFETCH(bool, bordered);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        QWidget host;
        const QColor text = state == QStringLiteral("action") ? QColor(Qt::white) : QColor(Qt::black);
        QPushButton *button = state == QStringLiteral("action")
            ? ScreenLook::actionButton(QStringLiteral("提交"), &host)
            : ScreenLook::paintedButton(QStringLiteral("提交"),
                                        {LookFill, LookPressed, text, bordered ? LookBorder : QColor(), 17}, &host);
        button->setGeometry(0, 0, 120, 40);
        button->setDown(state == QStringLiteral("held"));
        button->setEnabled(state != QStringLiteral("disabled"));
        QVERIFY(button->styleSheet().isEmpty());
        QCOMPARE(button->font().pixelSize(), 17);

        const QImage shot = button->grab().toImage();
        QCOMPARE(QColor(shot.pixel(3, 3)), fill);
        QCOMPARE(QColor(shot.pixel(0, 20)), edge);
        QCOMPARE(QColor(shot.pixel(60, 0)), edge);
        bool titleShown = false;
        for (int y = 10; y < 30 && !titleShown; ++y)
            for (int x = 30; x < 90 && !titleShown; ++x)
                titleShown = QColor(shot.pixel(x, y)) == text;
        QVERIFY(titleShown);
    }

    // A finger dragged across the area scrolls its content the way it goes, down a tall content
    // and sideways along a wide one, with no scroll bar shown.
    void touchScrollAreaFollowsAFinger_data()
    {
        QTest::addColumn<QSize>("contentSize");
        QTest::addColumn<QPoint>("step");
        QTest::newRow("down a tall content") << QSize(300, 1200) << QPoint(0, -20);
        QTest::newRow("sideways along a wide list") << QSize(1200, 300) << QPoint(-20, 0);
    }

    void touchScrollAreaFollowsAFinger()
    {
        QFETCH(QSize, contentSize);
        QFETCH(QPoint, step);
        static QPointingDevice *finger = QTest::createTouchDevice();
        QWidget host;
        host.resize(400, 400);
        auto *area = new TouchScrollArea(&host, QStringLiteral("backScrollView"));
        area->setGeometry(0, 0, 300, 300);
        auto *content = new QWidget;
        content->resize(contentSize);
        area->setWidget(content);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(host.findChild<QScrollArea *>(QStringLiteral("backScrollView")), area);
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // The content is placed by the screen, not stretched to the area.
        QCOMPARE(content->size(), contentSize);

        QScrollBar *bar = step.y() != 0 ? area->verticalScrollBar() : area->horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        QWidget *viewport = area->viewport();
        const QPoint start(250, 250);
        QTest::touchEvent(viewport, finger).press(0, start, viewport);
        for (int i = 1; i <= 10; ++i) {
            QTest::qWait(16); // a finger moves over time; the area follows it frame by frame
            QTest::touchEvent(viewport, finger).move(0, start + step * i, viewport);
        }
        QTRY_VERIFY(bar->value() >= 100);
        QTest::touchEvent(viewport, finger).release(0, start + step * 10, viewport);
        QScroller::scroller(viewport)->stop();
        QVERIFY(bar->value() >= 100);
    }

    // A start and an end picker are kept apart: opening one replaces only the picker of its name,
    // a touch on the cover gives each its own field's date, and the cover keeps covering the
    // screen when the screen changes size while a picker is open.
    void searchDatePickersKeptApart()
    {
        QWidget screen;
        screen.resize(768, 960);
        SearchDatePicker dates(&screen, QStringLiteral("cover"), Qt::gray);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QDate start;
        QDate end;

        dates.open(QStringLiteral("start"), 1, QDate(2025, 3, 1), [&start](const QDate &date) { start = date; });
        UiTest::tapAt(dates.cover(), QPoint(5, 5));
        QCOMPARE(start, QDate(2025, 3, 1));
        QPointer<DatePicker> startPicker = dates.picker(QStringLiteral("start"));
        QVERIFY(startPicker && startPicker->isHidden());
        QVERIFY(!dates.cover());

        DatePicker *endPicker = dates.open(QStringLiteral("end"), 2, {}, [&end](const QDate &date) { end = date; });
        QCOMPARE(endPicker->date().date(), QDate::currentDate());
        QCOMPARE(endPicker->tag(), 2);
        screen.resize(600, 800);
        QTRY_COMPARE(dates.cover()->geometry(), screen.rect());
        endPicker->setDate(QDateTime(QDate(2025, 2, 1), QTime(12, 0)));
        UiTest::tapAt(dates.cover(), QPoint(590, 790));
        QCOMPARE(end, QDate(2025, 2, 1));
        QCOMPARE(start, QDate(2025, 3, 1));
        QVERIFY(endPicker->isHidden());
        // The end's opening left the start's closed picker alone; the start's next opening
        // replaces it.
        QVERIFY(startPicker);
        QCOMPARE(dates.picker(QStringLiteral("start")), startPicker.data());
        dates.open(QStringLiteral("start"), 1, {}, {});
        QTRY_VERIFY(!startPicker);
        QCOMPARE(dates.picker(QStringLiteral("end")), endPicker);
    }

    // How long an outcome's text is held: never less than the least time, longer when a screen
    // asks for longer.
    void outcomeTextRule_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("held");
        QTest::newRow("nothing asked") << 0.0 << 2.0;
        QTest::newRow("a failure's old 0.3 s") << 0.3 << 2.0;
        QTest::newRow("an answer's old 0.5 s") << 0.5 << 2.0;
        QTest::newRow("a warning's old 1.5 s") << 1.5 << 2.0;
        QTest::newRow("the least time") << 2.0 << 2.0;
        QTest::newRow("longer") << 3.5 << 3.5;
    }

    void outcomeTextRule()
    {
        QFETCH(double, asked);
        QFETCH(double, held);
        QCOMPARE(OutcomeText::seconds(asked), held);
        // A success is held as long as any other outcome.
        QCOMPARE(SuccessMessage::Seconds, OutcomeText::MinimumSeconds);
    }

    // An outcome, a success or a failure a screen asked a short time for, stays its full time
    // unless tapped, and what comes after it (the screen going back) waits for it either way,
    // once.
    void outcomeStaysUntilReadOrTapped_data()
    {
        QTest::addColumn<bool>("failure");
        QTest::addColumn<bool>("tapped");
        QTest::newRow("success left to its time") << false << false;
        QTest::newRow("success tapped") << false << true;
        QTest::newRow("failure left to its time") << true << false;
        QTest::newRow("failure tapped") << true << true;
    }

    void outcomeStaysUntilReadOrTapped()
    {
        QFETCH(bool, failure);
        QFETCH(bool, tapped);
        QWidget screen;
        screen.resize(768, 960);
        auto *hud = new ProgressHud(&screen);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // A spinner before, as while the request was out.
        hud->show(false);
        int afterwards = 0;
        QElapsedTimer since;
        since.start();
        const QString text = failure ? QStringLiteral("原密码错误") : QStringLiteral("已提交资料变更");
        if (failure)
            OutcomeText::show(hud, text, 0.3, [&afterwards] { ++afterwards; });
        else
            SuccessMessage::show(hud, text, [&afterwards] { ++afterwards; });
        QCOMPARE(UiTest::visibleHudText(&screen), text);
        QCOMPARE(hud->mode(), ProgressHud::Mode::Text);
        QCOMPARE(afterwards, 0);
        if (tapped) {
            UiTest::tapAt(hud, QPoint(10, 10));
            QVERIFY(!hud->isShowing());
        } else {
            const QString delay = UiTest::checkDelay(since, qRound(OutcomeText::MinimumSeconds * 1000),
                                                     [hud] { return !hud->isShowing(); });
            QVERIFY2(delay.isEmpty(), qPrintable(delay));
        }
        QTRY_COMPARE(afterwards, 1);
        // The overlay's next use does not run it again, and a spinner is not tapped away.
        hud->show(false);
        UiTest::tapAt(hud, QPoint(10, 10));
        QVERIFY(hud->isShowing());
        hud->hide(false);
        QCOMPARE(afterwards, 1);
    }

    // The one question before typed work is dropped: nothing held leaves at once; held work asks
    // (naming photographs only where there are some), "继续编辑" keeps the screen, a second tap
    // while the question is open asks nothing more, "放弃" leaves once.
    void unsavedWorkAsksBeforeLeaving_data()
    {
        QTest::addColumn<int>("holds");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << int(UnsavedWork::Holds::Nothing) << QString();
        QTest::newRow("typed") << int(UnsavedWork::Holds::Typed) << QStringLiteral("返回将放弃本次填写的内容");
        QTest::newRow("typed and photographs")
            << int(UnsavedWork::Holds::TypedAndPhotos) << QStringLiteral("返回将放弃本次填写的内容和拍摄的照片");
    }

    void unsavedWorkAsksBeforeLeaving()
    {
        QFETCH(int, holds);
        QFETCH(QString, message);
        auto *form = new ViewController;
        auto *navigation = new NavigationController(new ViewController);
        Window::instance()->setRootViewController(navigation);
        Window::instance()->makeKeyAndVisible();
        navigation->pushViewController(form, false);
        int left = 0;
        UnsavedWork *guard = UnsavedWork::guard(
            form, [holds] { return UnsavedWork::Holds(holds); }, [&left, form] {
                ++left;
                popIfOnTop(form);
            });
        QCOMPARE(form->leftBarButtons(), QList<QAbstractButton *>({guard->backButton()}));
        QTRY_VERIFY(guard->backButton()->isVisible());
        UiTest::tap(guard->backButton());
        if (message.isNull()) {
            QCOMPARE(left, 1);
            QVERIFY(AlertView::openAlerts().isEmpty());
            QTRY_COMPARE(navigation->viewControllers().size(), 1);
            Window::destroyInstance();
            return;
        }
        QTRY_VERIFY(guard->question());
        QCOMPARE(guard->question()->title(), UnsavedWork::Title);
        QCOMPARE(guard->question()->message(), message);
        QCOMPARE(left, 0);
        // Tapped again while it is open: the same one question.
        guard->tryLeave();
        QCOMPARE(AlertView::openAlerts().size(), 1);
        UiTest::tap(UiTest::find<QPushButton>(guard->question(), "alertButton0"));
        QTRY_VERIFY(AlertView::openAlerts().isEmpty());
        QCOMPARE(left, 0);
        QCOMPARE(navigation->topViewController(), form);

        UiTest::tap(guard->backButton());
        QTRY_VERIFY(guard->question());
        UiTest::tap(UiTest::find<QPushButton>(guard->question(), "alertButton1"));
        QTRY_COMPARE(navigation->viewControllers().size(), 1);
        QCOMPARE(left, 1);
        Window::destroyInstance();
    }

    // Without an overlay there is nothing to wait for.
    void successMessageWithoutOverlay()
    {
        int afterwards = 0;
        SuccessMessage::show(nullptr, QStringLiteral("已重新提交"), [&afterwards] { ++afterwards; });
        QCOMPARE(afterwards, 1);
    }
};

FIELDPAD_TEST_MAIN(TestScreenKit)
#include "tst_screenkit.moc"

// The choice list, driven through its real widgets: panel sizes for short and long lists, the
// pinyin grouping (city names, Latin and digits, the "#" section, duplicates), what a choice
// reports and when, the backdrop, reloading, the letter strip and long entries.
#include "DIYSelectView.h"
#include "TestMain.h"
#include "UiHelpers.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QScroller>

namespace {

class ListRecorder : public DIYSelectViewDelegate
{
public:
    void DIYSelectView(::DIYSelectView *list, const IndexPath &indexPath) override
    {
        chosen << indexPath;
        visibleWhenTold << list->isVisible();
        if (showFromCallback)
            list->show();
    }
    void OnlyReturn() override { ++returns; }

    QList<IndexPath> chosen;
    QList<bool> visibleWhenTold;
    int returns = 0;
    bool showFromCallback = false;
};

QStringList entries(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("选项%1").arg(i + 1);
    return list;
}

// 26 entries as an owner would pass them: cities, the three read apart, Latin, digits, a one-
// character entry and a text given twice.
const QStringList Cities = {
    QStringLiteral("北京市"),   QStringLiteral("上海市"),   QStringLiteral("厦门市"), QStringLiteral("长沙市"),
    QStringLiteral("重庆市"),   QStringLiteral("长春市"),   QStringLiteral("成都市"), QStringLiteral("深圳市"),
    QStringLiteral("12路"),     QStringLiteral("西安市"),   QStringLiteral("郑州市"), QStringLiteral("abc"),
    QStringLiteral("A区分店"),  QStringLiteral("京"),       QStringLiteral("重庆市"), QStringLiteral("沈阳市"),
    QStringLiteral("北京市"),   QStringLiteral("Zhuhai"),   QStringLiteral("123"),    QStringLiteral("杭州市"),
    QStringLiteral("广州市"),   QStringLiteral("武汉市"),   QStringLiteral("南京市"), QStringLiteral("哈尔滨市"),
    QStringLiteral("乌鲁木齐市"), QStringLiteral("长沙市辖区"),
};

class SelectFixture
{
public:
    explicit SelectFixture(const QStringList &data, QSize size = QSize(768, 1024))
    {
        host.resize(size);
        host.show();
        list = new DIYSelectView(data, size, &host);
        list->setDelegate(&recorder);
    }

    // The model row that shows text (the first one, or the nth with the same text).
    QModelIndex row(const QString &text, int nth = 0) const
    {
        QAbstractItemModel *model = list->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, 0);
            if (index.data().toString() == text && index.flags().testFlag(Qt::ItemIsEnabled) && nth-- == 0)
                return index;
        }
        return {};
    }

    // The rows that carry the check image.
    QList<int> checkedRows() const
    {
        QList<int> rows;
        QAbstractItemModel *model = list->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data(DIYSelectView::CheckedRole).toBool())
                rows << r;
        return rows;
    }

    QStringList headers() const
    {
        QStringList letters;
        QAbstractItemModel *model = list->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (!model->index(r, 0).flags().testFlag(Qt::ItemIsEnabled))
                letters << model->index(r, 0).data().toString();
        return letters;
    }

    void tapRow(const QModelIndex &index)
    {
        QListView *table = list->tableView();
        table->scrollTo(index);
        UiTest::tapAt(table->viewport(), table->visualRect(index).center());
    }

    QWidget host;
    DIYSelectView *list;
    ListRecorder recorder;
};

} // namespace

class TestDIYSelectView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRectF>("panel");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1 entry") << QSize(768, 1024) << 1 << QRectF(25, 492, 718, 40) << false << false;
        QTest::newRow("3 entries") << QSize(768, 1024) << 3 << QRectF(25, 452, 718, 120) << false << false;
        QTest::newRow("7 entries") << QSize(768, 1024) << 7 << QRectF(25, 372, 718, 280) << false << false;
        QTest::newRow("8 entries fill the panel") << QSize(768, 1024) << 8 << QRectF(25, 352, 718, 320) << false
                                                  << false;
        QTest::newRow("12 entries scroll") << QSize(768, 1024) << 12 << QRectF(25, 352, 718, 320) << false << true;
        QTest::newRow("20 entries, still flat") << QSize(768, 1024) << 20 << QRectF(25, 352, 718, 320) << false
                                                << true;
        QTest::newRow("21 entries, grouped, full width") << QSize(768, 1024) << 21 << QRectF(0, 352, 768, 320)
                                                         << true << true;
        QTest::newRow("odd height keeps the half point") << QSize(375, 667) << 3 << QRectF(25, 273.5, 325, 120)
                                                         << false << false;
    }

    void panel()
    {
        QFETCH(QSize, size);
        QFETCH(int, count);
        QFETCH(QRectF, panel);
        QFETCH(bool, grouped);
        QFETCH(bool, scrolls);

        SelectFixture f(entries(count), size);
        QVERIFY(f.list->isVisible());
        QCOMPARE(f.list->geometry(), QRect(QPoint(0, 0), size));
        QCOMPARE(f.list->panelFrame(), panel);
        QCOMPARE(f.list->panel()->geometry(), panel.toRect());
        QCOMPARE(f.list->isGrouped(), grouped);
        QListView *table = f.list->tableView();
        QVERIFY(table);
        QCOMPARE(table->geometry(), QRect(QPoint(0, 0), f.list->panel()->size()));
        QCOMPARE(table->verticalScrollBar()->maximum() > 0, scrolls);
        QCOMPARE(f.list->sectionIndex() != nullptr, grouped);
        // Every entry row is 40 high; a flat list checks its first entry.
        const QModelIndex first = f.row(QStringLiteral("选项1"));
        QCOMPARE(table->visualRect(first).height(), DIYSelectView::RowHeight);
        QCOMPARE(f.list->selectedRow(), 0);
        QCOMPARE(f.checkedRows(), grouped ? QList<int>{} : QList<int>{0});
    }

    void emptyList()
    {
        SelectFixture f({});
        QCOMPARE(f.list->panelFrame(), QRectF(25, 492, 718, 40));
        QVERIFY(!f.list->tableView());
        auto *label = f.list->panel()->findChild<QLabel *>(QStringLiteral("emptyLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("没有获取到数据"));
        QCOMPARE(label->geometry(), QRect(10, 10, 698, 20));
        UiTest::grab(&f.host, QStringLiteral("select-empty.png"));

        // Only the backdrop closes it.
        UiTest::tap(f.list->panel()->findChild<QLabel *>(QStringLiteral("emptyLabel")));
        QVERIFY(f.list->isVisible());
        UiTest::tapAt(f.list, QPoint(5, 5));
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.recorder.returns, 1);
    }

    void initial_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("initial");
        QTest::newRow("Latin") << QStringLiteral("abc") << QStringLiteral("A");
        QTest::newRow("Latin capital") << QStringLiteral("Zhuhai") << QStringLiteral("Z");
        QTest::newRow("all-ASCII digits") << QStringLiteral("123") << QStringLiteral("1");
        QTest::newRow("Latin then Chinese") << QStringLiteral("A区分店") << QStringLiteral("#");
        QTest::newRow("digits then Chinese") << QStringLiteral("12路") << QStringLiteral("#");
        QTest::newRow("Chinese") << QStringLiteral("北京市") << QStringLiteral("B");
        QTest::newRow("厦 by the table") << QStringLiteral("厦门市") << QStringLiteral("S");
        QTest::newRow("one character") << QStringLiteral("京") << QStringLiteral("J");
        QTest::newRow("last of the table") << QStringLiteral("龥") << QStringLiteral("Y");
        QTest::newRow("full-width Latin") << QStringLiteral("ＡＢＣ") << QStringLiteral("#");
        QTest::newRow("empty") << QString() << QStringLiteral("#");
    }

    void initial()
    {
        QFETCH(QString, entry);
        QFETCH(QString, initial);
        QCOMPARE(DIYSelectView::getFirstNameWithName(entry), initial);
    }

    // Where each entry of a grouped city list lies: in exactly one section.
    void grouping_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("letter");
        QTest::newRow("厦门市 under X, not S") << QStringLiteral("厦门市") << QStringLiteral("X");
        QTest::newRow("长沙市 under C, not Z") << QStringLiteral("长沙市") << QStringLiteral("C");
        QTest::newRow("长沙市辖区 begins with 长沙") << QStringLiteral("长沙市辖区") << QStringLiteral("C");
        QTest::newRow("重庆市 under C, not Z") << QStringLiteral("重庆市") << QStringLiteral("C");
        QTest::newRow("长春市 under the table's Z") << QStringLiteral("长春市") << QStringLiteral("Z");
        QTest::newRow("abc under A") << QStringLiteral("abc") << QStringLiteral("A");
        QTest::newRow("one character") << QStringLiteral("京") << QStringLiteral("J");
        QTest::newRow("A区分店 under #") << QStringLiteral("A区分店") << QStringLiteral("#");
        QTest::newRow("12路 under #") << QStringLiteral("12路") << QStringLiteral("#");
        QTest::newRow("123 under #") << QStringLiteral("123") << QStringLiteral("#");
    }

    void grouping()
    {
        QFETCH(QString, entry);
        QFETCH(QString, letter);
        SelectFixture f(Cities);
        const QHash<QString, QStringList> sections = f.list->nameDict();
        QStringList foundIn;
        for (auto it = sections.begin(); it != sections.end(); ++it)
            if (it.value().contains(entry))
                foundIn << it.key();
        QCOMPARE(foundIn, QStringList{letter});
    }

    // Letters in A-to-Z order with "#" last, the owner's order inside each section, duplicates
    // kept, and the table and the letter strip showing exactly those sections.
    void groupedOrder()
    {
        SelectFixture f(Cities);
        const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("G"),
                                     QStringLiteral("H"), QStringLiteral("J"), QStringLiteral("N"), QStringLiteral("S"),
                                     QStringLiteral("W"), QStringLiteral("X"), QStringLiteral("Z"), QStringLiteral("#")};
        QCOMPARE(f.list->firstNamelist(), letters);
        QCOMPARE(f.list->nameDict().value(QStringLiteral("C")),
                 (QStringList{QStringLiteral("长沙市"), QStringLiteral("重庆市"), QStringLiteral("成都市"),
                              QStringLiteral("重庆市"), QStringLiteral("长沙市辖区")}));
        QCOMPARE(f.list->nameDict().value(QStringLiteral("B")),
                 (QStringList{QStringLiteral("北京市"), QStringLiteral("北京市")}));
        QCOMPARE(f.list->nameDict().value(QStringLiteral("#")),
                 (QStringList{QStringLiteral("12路"), QStringLiteral("A区分店"), QStringLiteral("123")}));
        QCOMPARE(f.headers(), letters);
        QCOMPARE(f.list->sectionIndex()->titles(), letters);
        UiTest::grab(&f.host, QStringLiteral("select-grouped.png"));
        // Grouping never reorders the owner's array.
        QCOMPARE(f.list->dataArr(), Cities);
    }

    // A tap on a row reports the entry's index in the owner's array; in a grouped list a text
    // given twice is reported at its first place, whichever copy was tapped.
    void choose_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<int>("copy");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("section");
        QTest::newRow("flat") << entries(5) << QStringLiteral("选项4") << 0 << 3 << 0;
        QTest::newRow("grouped") << Cities << QStringLiteral("长春市") << 0 << 5 << 1;
        QTest::newRow("grouped, three-city rule") << Cities << QStringLiteral("厦门市") << 0 << 2 << 1;
        QTest::newRow("grouped duplicate, second copy") << Cities << QStringLiteral("重庆市") << 1 << 4 << 1;
        QTest::newRow("grouped duplicate, other section") << Cities << QStringLiteral("北京市") << 1 << 0 << 1;
        QTest::newRow("# section can be chosen") << Cities << QStringLiteral("12路") << 0 << 8 << 1;
        QTest::newRow("# section, last entry") << Cities << QStringLiteral("123") << 0 << 18 << 1;
    }

    void choose()
    {
        QFETCH(QStringList, data);
        QFETCH(QString, tapped);
        QFETCH(int, copy);
        QFETCH(int, row);
        QFETCH(int, section);

        SelectFixture f(data);
        const QModelIndex index = f.row(tapped, copy);
        QVERIFY(index.isValid());
        f.tapRow(index);

        QCOMPARE(f.recorder.chosen, QList<IndexPath>{IndexPath(row, section)});
        QCOMPARE(f.recorder.visibleWhenTold, QList<bool>{true});
        QCOMPARE(f.recorder.returns, 0);
        QVERIFY(f.list->isHidden());
        QCOMPARE(f.list->selectedRow(), row);
    }

    // The list hides after telling the owner, so an owner that shows it again from the callback
    // sees it hidden afterwards.
    void hidesAfterTheCallback()
    {
        SelectFixture f(entries(3));
        f.recorder.showFromCallback = true;
        f.tapRow(f.row(QStringLiteral("选项2")));
        QCOMPARE(f.recorder.chosen.size(), 1);
        QVERIFY(f.list->isHidden());
    }

    // The check follows the choice across hiding and showing; a reload puts it back on the first
    // entry and leaves the list as hidden or shown as it was.
    void checkAndReload()
    {
        SelectFixture f(entries(5));
        QCOMPARE(f.checkedRows(), QList<int>{0});
        f.tapRow(f.row(QStringLiteral("选项3")));
        f.list->show();
        QCOMPARE(f.checkedRows(), QList<int>{2});

        f.list->ReloadWithDate(entries(4));
        QVERIFY(f.list->isVisible());
        QCOMPARE(f.list->selectedRow(), 0);
        QCOMPARE(f.checkedRows(), QList<int>{0});
        QCOMPARE(f.list->panelFrame(), QRectF(25, 432, 718, 160));

        f.tapRow(f.row(QStringLiteral("选项2")));
        QVERIFY(f.list->isHidden());
        f.list->ReloadWithDate(Cities);
        QVERIFY(f.list->isHidden());
        QVERIFY(f.list->isGrouped());
        QCOMPARE(f.list->selectedRow(), 0);
        QCOMPARE(f.list->panelFrame(), QRectF(0, 352, 768, 320));

        // Back to a short list: flat again, whatever sections were built before.
        f.list->ReloadWithDate(entries(2));
        f.list->show();
        QVERIFY(!f.list->isGrouped());
        QVERIFY(!f.list->sectionIndex());
        QCOMPARE(f.checkedRows(), QList<int>{0});
    }

    // Presses outside the panel close the list with OnlyReturn; the panel's own edge counts as
    // inside. Shown again, the list has the same entries and check.
    void backdrop_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("closes");
        // The panel of 3 entries lies at (25, 452, 718, 120).
        QTest::newRow("top left corner") << QPoint(5, 5) << true;
        QTest::newRow("left of the panel") << QPoint(24, 500) << true;
        QTest::newRow("right of the panel") << QPoint(744, 500) << true;
        QTest::newRow("above the panel") << QPoint(300, 451) << true;
        QTest::newRow("below the panel") << QPoint(300, 573) << true;
        QTest::newRow("on the panel's left edge") << QPoint(25, 500) << false;
        QTest::newRow("on the panel's bottom edge") << QPoint(300, 572) << false;
    }

    void backdrop()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, closes);
        SelectFixture f(entries(3));
        f.tapRow(f.row(QStringLiteral("选项2")));
        f.list->show();

        // The list's own test of where a press lies, given the press itself: on the panel's edge
        // a finger would land on a row, which a tap of its own chooses.
        QTest::mouseClick(f.list, Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(f.list->isHidden(), closes);
        QCOMPARE(f.recorder.returns, closes ? 1 : 0);
        QCOMPARE(f.recorder.chosen.size(), 1);

        f.list->show();
        QCOMPARE(f.list->dataArr(), entries(3));
        QCOMPARE(f.list->selectedRow(), 1);
    }

    // Touching a letter of the strip brings its section to the top of the table.
    void letterStrip()
    {
        QStringList data;
        for (const QString &prefix : {QStringLiteral("安"), QStringLiteral("北"), QStringLiteral("成"),
                                      QStringLiteral("东"), QStringLiteral("福"), QStringLiteral("广")})
            for (int i = 0; i < 6; ++i)
                data << prefix + QString::number(i);
        SelectFixture f(data);
        SectionIndexBar *strip = f.list->sectionIndex();
        QVERIFY(strip);
        QListView *table = f.list->tableView();
        QCOMPARE(strip->titles().indexOf(QStringLiteral("D")), 3);

        UiTest::tapAt(strip, strip->titleRect(3).center());
        const QModelIndex header = table->model()->index(3 * 7, 0);
        QCOMPARE(header.data().toString(), QStringLiteral("D"));
        QCOMPARE(table->visualRect(header).top(), 0);

        UiTest::tapAt(strip, strip->titleRect(0).center());
        QCOMPARE(table->verticalScrollBar()->value(), 0);
    }

    // A finger dragged up the list scrolls it, flat or grouped, and lifting it chooses nothing.
    void fingerScrollsTheList_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::newRow("flat, 20 entries") << entries(20);
        QTest::newRow("grouped") << Cities;
    }

    void fingerScrollsTheList()
    {
        QFETCH(QStringList, data);
        static QPointingDevice *finger = QTest::createTouchDevice();
        SelectFixture f(data);
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QListView *table = f.list->tableView();
        QScrollBar *bar = table->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QVERIFY(bar->maximum() > 200);

        QWidget *viewport = table->viewport();
        const QPoint start(viewport->width() / 2, viewport->height() - 20);
        QTest::touchEvent(viewport, finger).press(0, start, viewport);
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(16); // a finger moves over time; the list follows it frame by frame
            QTest::touchEvent(viewport, finger).move(0, start - QPoint(0, step * 20), viewport);
        }
        QTRY_VERIFY(bar->value() >= 100);
        QTest::touchEvent(viewport, finger).release(0, start - QPoint(0, 200), viewport);
        // The list may glide on; a touch now would only stop it.
        QScroller::scroller(viewport)->stop();
        QVERIFY(bar->value() >= 100);
        QCOMPARE(f.recorder.returns, 0);
        QCOMPARE(f.recorder.chosen, QList<IndexPath>{});
        QVERIFY(f.list->isVisible());

        // A tap of the finger still chooses the entry under it.
        QPoint at(viewport->width() / 2, DIYSelectView::RowHeight / 2);
        while (table->indexAt(at).data(DIYSelectView::HeaderRole).toBool())
            at.ry() += DIYSelectView::RowHeight / 2;
        const QString tapped = table->indexAt(at).data().toString();
        QVERIFY(!tapped.isEmpty());
        QTest::touchEvent(viewport, finger).press(0, at, viewport);
        QTest::touchEvent(viewport, finger).release(0, at, viewport);
        QTRY_COMPARE(f.recorder.chosen.size(), 1);
        QCOMPARE(f.list->dataArr().at(f.recorder.chosen.first().row), tapped);
        QVERIFY(f.list->isHidden());
    }

    // Entries of more than 12 characters get 12 points and may wrap onto a second line; others
    // stay on one line at 15 points. Rows stay 40 high either way.
    void longEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("lines");
        QTest::newRow("12 characters") << QStringLiteral("北京朝阳区第一分行营业部") << 15 << 1;
        QTest::newRow("13 characters") << QStringLiteral("中国银行北京朝阳区分行营业部") << 12 << 1;
        QTest::newRow("39 characters")
            << QStringLiteral("中国工商银行股份有限公司北京市分行朝阳区第一支行营业部附属自助银行服务网点一号") << 12 << 2;
    }

    void longEntries()
    {
        QFETCH(QString, entry);
        QFETCH(int, fontSize);
        QFETCH(int, lines);
        // A phone-sized list, so that 40 characters do not fit on one line.
        SelectFixture f({entry, QStringLiteral("其他")}, QSize(320, 480));
        const QModelIndex index = f.row(entry);
        QCOMPARE(index.data(Qt::FontRole).value<QFont>().pixelSize(), fontSize);
        QListView *table = f.list->tableView();
        const QRect rowRect = table->visualRect(index);
        QCOMPARE(rowRect.height(), DIYSelectView::RowHeight);

        // Count the bands of text pixels in the row, left of the check image.
        const QImage image = table->viewport()->grab(rowRect.adjusted(0, 0, -40, -1)).toImage();
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink && !inBand)
                ++bands;
            inBand = ink;
        }
        QCOMPARE(bands, lines);
    }

    // What the rows paint where the check image goes: the checked image on the choice only, the
    // unchecked one on every other row, and it moves with the next choice.
    void checkImageIsPainted()
    {
        SelectFixture f({QStringLiteral("全部"), QStringLiteral("待执行"), QStringLiteral("执行中"),
                   QStringLiteral("已完成"), QStringLiteral("中国工商银行股份有限公司北京市分行朝阳区第一支行营业部")});
        QListView *table = f.list->tableView();
        const auto checkImage = [table](int row) {
            const QRect rowRect = table->visualRect(table->model()->index(row, 0));
            const QRect image(table->width() - DIYSelectView::CheckImageRight,
                              rowRect.top() + (rowRect.height() - DIYSelectView::CheckImageSize) / 2,
                              DIYSelectView::CheckImageSize, DIYSelectView::CheckImageSize);
            return table->viewport()->grab(image).toImage();
        };
        const QImage checked = checkImage(0);
        const QImage unchecked = checkImage(1);
        QVERIFY(checked != unchecked);
        // Neither is a blank row: both images are there.
        QImage blank(checked.size(), checked.format());
        blank.setDevicePixelRatio(checked.devicePixelRatio());
        blank.fill(Qt::white);
        QVERIFY(checked != blank);
        QVERIFY(unchecked != blank);
        for (int row : {2, 3, 4})
            QCOMPARE(checkImage(row), unchecked);

        f.tapRow(f.row(QStringLiteral("执行中")));
        f.list->show();
        UiTest::grab(&f.host, QStringLiteral("select-flat.png"));
        QCOMPARE(checkImage(2), checked);
        for (int row : {0, 1, 3, 4})
            QCOMPARE(checkImage(row), unchecked);
    }
};

FIELDPAD_TEST_MAIN(TestDIYSelectView)
#include "tst_DIYSelectView.moc"

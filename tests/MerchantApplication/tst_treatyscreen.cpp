// The saved applications through their real widgets, over a real store file: rows and their
// painted texts and ticks, ticks that survive scrolling a long list, deleting ticked rows after a
// confirmation (and nothing without one or without a tick), the store's refusals and a failed
// write told to the user, a row tap and "新增" opening the collection form with what they hand
// over, the list read again when the screen comes back, an empty or broken store, a long list read
// while the screen answers (and the store changing meanwhile, or the user going back), and the
// layout at two window sizes.
#include "AlertView.h"
#include "ApplicationStore.h"
#include "BatchTrial.h"
#include "BatchUploadRunner.h"
#include "Config.h"
#include "Image.h"
#include "LayoutCheck.h"
#include "LocationManager.h"
#include "LogWatch.h"
#include "MerchantApplicationScreenTest.h"
#include "NavigationController.h"
#include "PaintedRow.h"
#include "PhotoTestSupport.h"
#include "PropertyList.h"
#include "RowTable.h"
#include "StoreTestSupport.h"
#include "StoreTrial.h"
#include "Storyboard.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "TreatyListModel.h"
#include "TreatyRowPainter.h"
#include "TreatyViewController.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QThreadPool>

using StoreTrial::application;

// The collection form as this list sees it: what it is handed.
class FormStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(qint64 operatingFlag MEMBER m_operatingFlag)
    Q_PROPERTY(QString recordId MEMBER m_recordId)

public:
    qint64 m_operatingFlag = -1;
    QString m_recordId;
};

namespace {

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString idOf(int n)
{
    return QStringLiteral("R%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Applications R00, R01, ... each with one photograph "<id>.jpg"; statuses in turn when given.
void seed(int count, const QList<TreatyStatus> &statuses = {})
{
    ApplicationStore store;
    for (int n = 0; n < count; ++n) {
        const QString id = idOf(n);
        QVERIFY(StoreTrial::writePhoto(id + QStringLiteral(".jpg")));
        const TreatyStatus status = statuses.isEmpty() ? TreatyStatus::Untreated : statuses.at(n % statuses.size());
        const StoreResult result = store.append(application(id, {id + QStringLiteral(".jpg")}, 0, status));
        QVERIFY2(result.ok(), qPrintable(result.detail));
    }
}

// Many applications, written in one go as the store writes them (an append each would write the
// growing file thousands of times).
void seedMany(int count)
{
    QVariantList elements;
    for (int n = 0; n < count; ++n) {
        QVariantMap element = application(idOf(n), {}).toDictionary();
        element.insert(QStringLiteral("treatyIndex"), qlonglong(n + 1));
        elements << element;
    }
    QVERIFY(PropertyList::write(ApplicationStore::filePath(), elements));
}

QStringList storedIds()
{
    ApplicationStore store;
    QStringList ids;
    for (const StoredApplication &stored : store.load().applications)
        ids << stored.info.id();
    return ids;
}

QStringList listedIds(const TreatyViewController *screen)
{
    QStringList ids;
    for (const QVariant &record : screen->list())
        ids << record.toMap().value(QStringLiteral("recordId")).toString();
    return ids;
}

AlertView *openAlert()
{
    const QList<AlertView *> alerts = AlertView::openAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

bool tapAlertButton(const QString &title)
{
    AlertView *alert = openAlert();
    if (!alert)
        return false;
    for (int i = 0; i < alert->numberOfButtons(); ++i)
        if (alert->buttonTitleAtIndex(i) == title) {
            UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(i)));
            return true;
        }
    return false;
}

bool photoExists(const QString &id)
{
    return QFileInfo::exists(Paths::documentFile(id + QStringLiteral(".jpg")));
}

} // namespace

class TestTreatyScreen : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    TestTreatyScreen() : MerchantApplicationScreenTest(BackEnd::Demo) { }

private:
    QPointer<NavigationController> m_navi;
    QPointer<TreatyViewController> m_screen;

    void open()
    {
        m_screen = qobject_cast<TreatyViewController *>(Storyboard::instantiate("TreatyCollect", "TreatyCollectNavi"));
        QVERIFY(m_screen);
        m_navi = ScreenStack::push(m_screen);
        QTRY_VERIFY(m_screen->isAppeared());
        // The list is read off the GUI thread.
        QTRY_VERIFY(!m_screen->model()->isLoading());
    }

    // The screen pushed, its list not read yet: shown at once, with the spinner over no rows.
    void openWhileReading()
    {
        m_screen = qobject_cast<TreatyViewController *>(Storyboard::instantiate("TreatyCollect", "TreatyCollectNavi"));
        QVERIFY(m_screen);
        m_navi = ScreenStack::push(m_screen);
        QVERIFY(m_screen->model()->isLoading());
        QCOMPARE(table()->model()->rowCount(), 0);
        QVERIFY(UiTest::hudShowing(m_screen));
        QVERIFY(!UiTest::find<QLabel>(m_screen, "emptyNote")->isVisible());
    }

    RowTable *table() const { return m_screen->tableView(); }

    void tapTick(int row)
    {
        table()->scrollTo(table()->model()->index(row, 0));
        QTRY_VERIFY(table()->viewport()->rect().contains(m_screen->checkBtnRect(row)));
        UiTest::tapAt(table()->viewport(), m_screen->checkBtnRect(row).center());
    }

    void tapRow(int row)
    {
        table()->scrollTo(table()->model()->index(row, 0));
        const QRect rect = table()->visualRect(table()->model()->index(row, 0));
        UiTest::tapAt(table()->viewport(), QPoint(rect.left() + rect.width() / 2, rect.center().y()));
    }

    void tapRemove() { UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "removeTreatyButton")); }

    // The tick box a row paints: true ticked, false unticked.
    bool paintedTick(int row)
    {
        const QList<QImage> box = PaintedRow::paint(table(), row).imagesIn(m_screen->checkBtnRect(row));
        if (box.size() != 1) {
            qWarning() << "row" << row << "paints" << box.size() << "tick boxes";
            return false;
        }
        return argb(box.first()) == argb(Image::named("checkbox_selected").toImage());
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        Storyboard::replaceSceneForTesting("TreatyCollect", "CollectViewController", [] { return new FormStub; });
        QDir documents(Paths::documents());
        documents.removeRecursively();
        QDir().mkpath(Paths::documents());
    }

    // Every row paints its record: name, time, contact, the status as text, an empty tick box.
    void rowsShowTheirRecords()
    {
        const QList<TreatyStatus> statuses {TreatyStatus::Untreated, TreatyStatus::Failed, TreatyStatus::Incomplete,
                                            TreatyStatus::PhotosNotUploaded, TreatyStatus::PhotosNotSynced};
        const QStringList texts {"未处理", "处理失败", "信息不完整", "图片未上传", "图片未同步"};
        seed(5, statuses);
        open();
        QCOMPARE(listedIds(m_screen), QStringList({"R00", "R01", "R02", "R03", "R04"}));
        QVERIFY(!UiTest::find<QLabel>(m_screen, "emptyNote")->isVisible());
        for (int row = 0; row < 5; ++row) {
            const QRect rect = table()->visualRect(table()->model()->index(row, 0));
            const PaintedRow::Painting painted = PaintedRow::paint(table(), row);
            auto textOf = [&](TreatyRowPainter::Part part) {
                return painted.textIn(TreatyRowPainter::frame(part, rect.width()).translated(rect.topLeft()));
            };
            const TreatyInfo expected = application(idOf(row), {});
            QCOMPARE(textOf(TreatyRowPainter::StatusLabel), texts.at(row));
            QCOMPARE(textOf(TreatyRowPainter::ContentLabel), expected.people.toString());
            QVERIFY2(textOf(TreatyRowPainter::TimeLabel).remove(QLatin1Char('\n')).startsWith("2026/12/14"),
                     qPrintable(textOf(TreatyRowPainter::TimeLabel)));
            QVERIFY(!textOf(TreatyRowPainter::NameLabel).isEmpty());
            QVERIFY(!paintedTick(row));
        }
    }

    // The signed-in user's applications only: one 王芳 collected on this tablet is not listed
    // (nor deleted with the rest); one whose text is in doubt says so in its status.
    void onlyTheUsersOwnListed()
    {
        seed(3);
        ApplicationStore store;
        QVERIFY(StoreTrial::writePhoto(QStringLiteral("W01.jpg")));
        QVERIFY(store.append(StoreTrial::collectedBy(application("W01", {"W01.jpg"}), TestUsers::WangFang.userId,
                                                     TestUsers::WangFang.orgId))
                    .ok());
        QVERIFY(StoreTrial::textsPosted(store, {"R01"}).ok());
        open();
        QCOMPARE(listedIds(m_screen), QStringList({"R00", "R01", "R02"}));
        const QRect rect = table()->visualRect(table()->model()->index(1, 0));
        QCOMPARE(PaintedRow::paint(table(), 1).textIn(
                     TreatyRowPainter::frame(TreatyRowPainter::StatusLabel, rect.width()).translated(rect.topLeft())),
                 TreatyListModel::InDoubtText);
        for (int row = 0; row < 3; ++row)
            tapTick(row);
        tapRemove();
        QTRY_VERIFY(openAlert());
        QVERIFY(tapAlertButton("删除"));
        QTRY_COMPARE(listedIds(m_screen), QStringList());
        QCOMPARE(storedIds(), QStringList {"W01"});
        QVERIFY(photoExists("W01"));
    }

    // A list long enough to scroll: ticks stay with their records while their rows are out of
    // view, and the delete takes exactly the ticked ones.
    void ticksSurviveScrolling()
    {
        seed(40);
        open();
        QCOMPARE(table()->model()->rowCount(), 40);
        tapTick(1);
        QTRY_VERIFY(paintedTick(1));
        tapTick(38);
        QTRY_VERIFY(paintedTick(38));
        // Row 1 is out of view now.
        QVERIFY(!table()->viewport()->rect().intersects(table()->visualRect(table()->model()->index(1, 0))));
        table()->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(table()->viewport()->rect().contains(m_screen->checkBtnRect(1)));
        QVERIFY(paintedTick(1));
        QVERIFY(!paintedTick(0) && !paintedTick(2));
        QCOMPARE(m_screen->model()->checkedIds(), QStringList({"R01", "R38"}));

        tapRemove();
        QTRY_VERIFY(openAlert());
        QVERIFY(tapAlertButton("删除"));
        QTRY_COMPARE(table()->model()->rowCount(), 38);
        QVERIFY(!storedIds().contains("R01") && !storedIds().contains("R38"));
    }

    // 上传 sends exactly the ticked applications, over the chosen network: the back end registers
    // them, they leave the list with their photographs, and the unticked one stays as it was. The
    // texts that went out are in the log with the merchants' names masked.
    void uploadTicked()
    {
        QVERIFY(BatchTrial::storeUploadAddresses(m_backend->server().uploadUrl()));
        ApplicationStore store;
        for (const QString id : {"A", "B", "C"})
            QVERIFY(BatchTrial::store(store, id));
        open();
        tapTick(0);
        tapTick(2);
        QTRY_COMPARE(m_screen->model()->checkedIds(), QStringList({"A", "C"}));
        LogWatch log;
        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "treatySubmitButton"));
        QTRY_VERIFY(PhotoTest::openSheet());
        QVERIFY(PhotoTest::tapSheetButton("内网"));
        QTRY_COMPARE_WITH_TIMEOUT(listedIds(m_screen), QStringList({"B"}), 15000);
        QCOMPARE(storedIds(), QStringList({"B"}));
        for (const QString &name : BatchTrial::photosOf("A") + BatchTrial::photosOf("C"))
            QVERIFY2(!QFileInfo::exists(Paths::documentFile(name)), qPrintable(name));
        for (const QString &name : BatchTrial::photosOf("B"))
            QVERIFY2(QFileInfo::exists(Paths::documentFile(name)), qPrintable(name));
        QTRY_VERIFY(!m_screen->uploadRunner()->isRunning());
        QVERIFY(log.count("\"recordId\":\"C\"") > 0);
        QCOMPARE(log.count("merName A"), 0);
        QCOMPARE(log.count("people C"), 0);
    }

    void deleteTicked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("confirmed") << "删除" << QStringList {"R00", "R02", "R04"};
        QTest::newRow("cancelled") << "取消" << QStringList {"R00", "R01", "R02", "R03", "R04"};
    }

    // Two ticked of five: asked first; confirmed, the rest stay in order, the two photographs go.
    void deleteTicked()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        seed(5);
        open();
        tapTick(1);
        tapTick(3);
        tapRemove();
        QTRY_VERIFY(openAlert());
        QVERIFY2(openAlert()->message().contains("2条"), qPrintable(openAlert()->message()));
        QVERIFY(tapAlertButton(answer));
        QTRY_VERIFY(!openAlert());
        QTRY_COMPARE(listedIds(m_screen), left);
        QCOMPARE(storedIds(), left);
        for (int n = 0; n < 5; ++n)
            QCOMPARE(photoExists(idOf(n)), left.contains(idOf(n)));
        // The records still there keep their ticks when nothing was deleted.
        QCOMPARE(m_screen->model()->checkedIds().size(), answer == "取消" ? 2 : 0);
    }

    // The store changes while the question is open (another screen deleted one of the two): the
    // answer deletes what was asked about and is still there.
    void storeChangesUnderTheQuestion()
    {
        seed(4);
        open();
        tapTick(1);
        tapTick(3);
        tapRemove();
        QTRY_VERIFY(openAlert());
        ApplicationStore other;
        QVERIFY(other.removeByUser({"R03"}).ok());
        QTRY_COMPARE(listedIds(m_screen), QStringList({"R00", "R01", "R02"}));
        QVERIFY(tapAlertButton("删除"));
        QTRY_COMPARE(listedIds(m_screen), QStringList({"R00", "R02"}));
        QCOMPARE(storedIds(), QStringList({"R00", "R02"}));
        QVERIFY(!openAlert());
    }

    // Nothing ticked: the message, no question, nothing written.
    void deleteNothingTicked()
    {
        seed(3);
        open();
        const QByteArray before = StoreTest::fileBytes(ApplicationStore::filePath());
        tapRemove();
        QVERIFY(UiTest::waitForHudText(TreatyViewController::NothingTicked, 5000, m_screen));
        QVERIFY(!openAlert());
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), before);
        QCOMPARE(table()->model()->rowCount(), 3);
    }

    // What the store refuses or cannot write is said, and the list and the file stay.
    void deleteRefused_data()
    {
        QTest::addColumn<bool>("inUpload");
        QTest::addColumn<QString>("said");
        QTest::newRow("in a running upload") << true << "正在上传";
        QTest::newRow("full disk") << false << "写入失败";
    }

    void deleteRefused()
    {
        QFETCH(bool, inUpload);
        QFETCH(QString, said);
        seed(3);
        open();
        const QByteArray before = StoreTest::fileBytes(ApplicationStore::filePath());
        tapTick(0);
        tapTick(2);
        tapRemove();
        QTRY_VERIFY(openAlert());
        {
            const ApplicationStore::Claim claim
                = inUpload ? ApplicationStore::claimForUpload({"R02"}) : ApplicationStore::Claim();
            std::unique_ptr<StoreTest::FileSizeLimit> full;
            if (!inUpload) {
                full = std::make_unique<StoreTest::FileSizeLimit>(16);
                QVERIFY(full->active());
            }
            QVERIFY(tapAlertButton("删除"));
            QTRY_VERIFY(openAlert() && openAlert()->title() == QStringLiteral("删除失败"));
        }
        QVERIFY2(openAlert()->message().contains(said), qPrintable(openAlert()->message()));
        QCOMPARE(StoreTest::fileBytes(ApplicationStore::filePath()), before);
        QCOMPARE(listedIds(m_screen), QStringList({"R00", "R01", "R02"}));
        QVERIFY(photoExists("R00") && photoExists("R02"));
    }

    // A tap on a row (not on its box) opens the form with flag 1 and the record's id; "新增" with flag
    // 0 and nothing else. Back on the list, it shows the store as the form left it.
    void openTheForm()
    {
        seed(3);
        open();
        tapRow(1);
        auto *form = qobject_cast<FormStub *>(m_navi->topViewController());
        QTRY_VERIFY((form = qobject_cast<FormStub *>(m_navi->topViewController())));
        QCOMPARE(form->m_operatingFlag, 1);
        // The form reads the application from the store by its id.
        QCOMPARE(form->m_recordId, QStringLiteral("R01"));
        ApplicationStore store;
        QVERIFY(m_screen->model()->checkedIds().isEmpty());

        QVERIFY(store.removeByUser({"R00"}).ok());
        QVERIFY(store.append(application("R09", {})).ok());
        // Out of view, the list is not read at every change, but when it comes back.
        QVERIFY(!m_screen->model()->isLoading());
        m_navi->popViewController(false);
        QTRY_VERIFY(m_screen->isAppeared());
        QTRY_COMPARE(listedIds(m_screen), QStringList({"R01", "R02", "R09"}));

        UiTest::tap(UiTest::find<QPushButton>(Window::instance(), "addTreatyButton"));
        QTRY_VERIFY((form = qobject_cast<FormStub *>(m_navi->topViewController())));
        QCOMPARE(form->m_operatingFlag, 0);
        QVERIFY(form->m_recordId.isEmpty());
    }

    // An application in a running upload is not opened for editing; the user is told why.
    void noEditDuringUpload()
    {
        seed(2);
        open();
        const ApplicationStore::Claim claim = ApplicationStore::claimForUpload({"R01"});
        tapRow(1);
        QTRY_VERIFY(openAlert());
        QVERIFY(openAlert()->message().contains("正在上传"));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
    }

    // A missing store is an empty list with a word for it; a broken one is set aside and said so.
    void emptyAndBrokenStores()
    {
        open();
        QCOMPARE(table()->model()->rowCount(), 0);
        QVERIFY(table()->headerView()->isVisible());
        QTRY_VERIFY(UiTest::find<QLabel>(m_screen, "emptyNote")->isVisible());
        QVERIFY(!openAlert());
        m_navi->pushViewController(new ViewController, false);
        QVERIFY(StoreTest::writeBytes(ApplicationStore::filePath(), "<plist>broken"));
        m_navi->popViewController(false);
        QTRY_VERIFY(openAlert());
        QVERIFY(openAlert()->message().contains("损坏"));
        QCOMPARE(table()->model()->rowCount(), 0);
    }

    // Thousands stored: the screen is there at once with the spinner, then the rows. The store
    // changed while it was read: the newer list is shown, never the one read before it.
    void longListReadOffTheScreen()
    {
        constexpr int Stored = 3000;
        seedMany(Stored);
        openWhileReading();
        QList<int> shown;
        connect(table()->model(), &QAbstractItemModel::modelReset, this,
                [&] { shown << table()->model()->rowCount(); });
        ApplicationStore other;
        QVERIFY(other.append(application(QStringLiteral("NEW"), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->model()->isLoading(), 60000);
        QCOMPARE(shown, QList<int>({Stored + 1}));
        QCOMPARE(listedIds(m_screen).constFirst(), idOf(0));
        QCOMPARE(listedIds(m_screen).constLast(), QStringLiteral("NEW"));
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        QVERIFY(!UiTest::find<QLabel>(m_screen, "emptyNote")->isVisible());
    }

    // Going back while the list is read: the screen goes at once, and the list that comes after
    // it has gone is dropped.
    void backWhileReading()
    {
        seedMany(3000);
        openWhileReading();
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "backButton"));
        QTRY_VERIFY(!m_screen);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_navi->viewControllers().size(), 1);
    }

    // Each showing takes one fix ("%.5f" degrees) and then stops asking.
    void onePositionFixPerShowing()
    {
        const QString track = Paths::home() + QStringLiteral("/walk.nmea");
        QVERIFY(StoreTest::writeBytes(track, "$GPRMC,013000.00,A,3954.5233,N,11623.8499,E,11.7,90.0,200524,,,A*54\r\n"));
        const QByteArray original = StoreTest::fileBytes(m_backend->configPath());
        QJsonObject config = QJsonDocument::fromJson(original).object();
        config.insert(QStringLiteral("nmeaFile"), track);
        QVERIFY(StoreTest::writeBytes(m_backend->configPath(), QJsonDocument(config).toJson()));
        Config::reload();
        auto restore = qScopeGuard([&] {
            StoreTest::writeBytes(m_backend->configPath(), original);
            Config::reload();
        });

        open();
        QTRY_COMPARE(m_screen->gpsLat(), QStringLiteral("39.90872"));
        QCOMPARE(m_screen->gpsLon(), QStringLiteral("116.39750"));
        QPointer<LocationManager> first = m_screen->locationManager();
        QVERIFY(first && !first->isUpdating());

        m_navi->pushViewController(new ViewController, false);
        m_navi->popViewController(false);
        QTRY_VERIFY(m_screen->locationManager() && m_screen->locationManager() != first.data());
        QTRY_VERIFY(!m_screen->locationManager()->isUpdating());
        QCOMPARE(m_screen->gpsLat(), QStringLiteral("39.90872"));
    }

    void layoutAtTwoSizes_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet in portrait") << QSize(768, 1024);
        QTest::newRow("narrower window") << QSize(640, 900);
    }

    void layoutAtTwoSizes()
    {
        QFETCH(QSize, window);
        seed(4);
        open();
        Window::instance()->resize(window);
        QTRY_COMPARE(m_screen->width(), window.width());
        const QStringList problems = LayoutCheck::problems(m_screen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // Every column title and every row's tick box lie inside the screen.
        for (QLabel *title : table()->headerView()->findChildren<QLabel *>())
            QVERIFY2(m_screen->rect().contains(QRect(title->mapTo(m_screen, QPoint()), title->size())),
                     qPrintable(title->text()));
        for (int row = 0; row < 4; ++row)
            QVERIFY(table()->viewport()->rect().contains(m_screen->checkBtnRect(row)));
    }
};

FIELDPAD_TEST_MAIN(TestTreatyScreen)
#include "tst_treatyscreen.moc"

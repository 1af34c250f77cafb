// The returned applications through their real widgets against the in-process back end: the
// list as the demo back end gives it (name, date of collection, contact, reason), ticks one by
// one and all at once, the deletion of ticked rows (asked first; nothing sent with nothing
// ticked), a row reopened in the collection form with the record it is handed (once, however
// often it is tapped), a refused reopening and one whose answer says the sign-in expired, the
// list asked again on coming back with the select-all button reading "全选", the layout at two
// sizes, and the whole way: an application corrected in the form and sent back with two
// photographs, the form closed onto a list without it.
#include "AlertView.h"
#include "CollectFormPhotos.h"
#include "CollectViewController.h"
#include "Paths.h"
#include "DIYTextField.h"
#include "PhotoTestSupport.h"
#include "ProgressHud.h"
#include "SegmentedControl.h"
#include "ApplicationStore.h"
#include "UserInfo.h"
#include "UserDefaults.h"
#include "LayoutCheck.h"
#include "MainScreenTest.h"
#include "MerchantApplicationScenes.h"
#include "NavigationController.h"
#include "PaintedRow.h"
#include "ResentUpload.h"
#include "ReturnedTreaty.h"
#include "RowTable.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "TreatyReturnViewController.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

const QString ListAction = "businessManage/getRejectMerchs";
const QString DeleteAction = "businessManage/deleteMerchant";
const QString DetailAction = "businessManage/getRejectMerchById";

QJsonObject row(const QString &id, const QString &name)
{
    return {{"protocolId", id},
            {"merchantName", name},
            {"collectTime", 1741590000000.0},
            {"contactPerson", "陈静"},
            {"rejectReason", "结算账户名与商户名称不一致"}};
}

SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows)
{
    return SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"merchantList", rows}});
}

} // namespace

class TestTreatyReturn : public MainScreenTest
{
    Q_OBJECT

public:
    TestTreatyReturn() : MainScreenTest(BackEnd::Demo, StubSignIn, TestUsers::ZhangWei) { }

private:
    QPointer<NavigationController> m_navi;
    QPointer<TreatyReturnViewController> m_screen;

    void open()
    {
        m_screen = qobject_cast<TreatyReturnViewController *>(Storyboard::instantiate("TreatyReturn", "TreatyReturn"));
        QVERIFY(m_screen);
        m_navi = new NavigationController(new ViewController);
        Window::instance()->setRootViewController(m_navi);
        Window::instance()->makeKeyAndVisible();
        m_navi->pushViewController(m_screen, false);
    }

    // The screen open on three scripted rows a, b and c, their list's text gone.
    void openOnThreeRows()
    {
        m_backend->script(ListAction, listAnswer({row("a", "甲"), row("b", "乙"), row("c", "丙")}));
        open();
        QTRY_COMPARE(m_screen->returnTreatyArr().size(), 3);
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        m_backend.clearRequests();
    }

    void tapTick(int row)
    {
        UiTest::tapAt(m_screen->tableView()->viewport(), m_screen->checkBtnRect(row).center());
    }

    void tapRow(int row)
    {
        const QRect rect = m_screen->tableView()->visualRect(m_screen->tableView()->model()->index(row, 0));
        UiTest::tapAt(m_screen->tableView()->viewport(), QPoint(rect.center().x(), rect.center().y()));
    }

    CollectViewController *form() const
    {
        return m_navi ? qobject_cast<CollectViewController *>(m_navi->topViewController()) : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        MainScreenTest::init();
        registerMerchantApplicationScenes();
        // The demo back end answers only a user signed in there.
        m_backend->setSignedIn(TestUsers::ZhangWei.userId, true);
    }

    // The demo user's returned applications, each row with its name, the day it was collected
    // (in the device's time zone), the contact and the back office's reason.
    void listShowsTheReturnedApplications()
    {
        open();
        QVERIFY(UiTest::waitForHudText("查询成功", 5000, m_screen));
        const auto request = m_backend.waitForRequest(ListAction);
        QVERIFY(request);
        QCOMPARE(request->query, QStringLiteral("userId=10231&orgCode=1100&pageNo=1&pageSize=10000&"));
        const QVariantList rows = m_screen->returnTreatyArr();
        QCOMPARE(rows.size(), 2);
        const QVariantMap first = rows.first().toMap();
        const PaintedRow::Painting painting = PaintedRow::paint(m_screen->tableView(), 0);
        QString all;
        for (const PaintedRow::Text &text : painting.texts)
            all += text.text + '|';
        for (const QString &shown : {first.value("merchantName").toString(), first.value("contactPerson").toString(),
                                     ReturnedTreaty::collectDate(first.value("collectTime"))})
            QVERIFY2(all.contains(shown), qPrintable(all));
        QVERIFY2(all.contains(first.value("rejectReason").toString().left(4)), qPrintable(all));
        QCOMPARE(painting.images.size(), 1); // the tick box
    }

    // A tick flips its row only and opens nothing; "全选" ticks every row and the next press
    // clears them, the title following.
    void ticksAndSelectAll()
    {
        openOnThreeRows();
        tapTick(1);
        QCOMPARE(m_screen->selectArr(), (QList<int> {0, 1, 0}));
        tapTick(1);
        tapTick(2);
        QCOMPARE(m_screen->selectArr(), (QList<int> {0, 0, 1}));
        UiTest::waitForTimersDue(50);
        QVERIFY(m_backend->requestsFor(DetailAction).isEmpty());

        QPushButton *selectAll = m_screen->selectAllBtn();
        UiTest::tap(selectAll);
        QCOMPARE(m_screen->selectArr(), (QList<int> {1, 1, 1}));
        QCOMPARE(selectAll->text(), QStringLiteral("取消全选"));
        UiTest::tap(selectAll);
        QCOMPARE(m_screen->selectArr(), (QList<int> {0, 0, 0}));
        QCOMPARE(selectAll->text(), QStringLiteral("全选"));
    }

    // The ticked rows' ids in row order, each escaped, joined by bare commas, after the user
    // confirmed; then the list comes again, unticked.
    void deleteTicked_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("protocolIds");
        QTest::newRow("a, b, c") << QList<int> {2, 0, 1} << "a,b,c";
        QTest::newRow("the last alone") << QList<int> {2} << "c";
    }
    void deleteTicked()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, protocolIds);
        openOnThreeRows();
        for (int row : ticked)
            tapTick(row);
        m_backend.scriptEnvelope(DeleteAction, 1, "删除成功");
        UiTest::tap(m_screen->deleteButton());
        QTRY_COMPARE(AlertView::openAlerts().size(), 1);
        AlertView *alert = AlertView::openAlerts().first();
        QCOMPARE(alert->message(), TreatyReturnViewController::deleteQuestion());
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
        QVERIFY(m_backend->requestsFor(DeleteAction).isEmpty());
        UiTest::tap(UiTest::find<QPushButton>(alert, QStringLiteral("alertButton1")));

        const auto request = m_backend.waitForRequest(DeleteAction);
        QVERIFY(request);
        // (The request layer ends every GET's query with "&".)
        QCOMPARE(request->query, "protocolIds=" + protocolIds + "&userId=10231&orgCode=1100&");
        QVERIFY(UiTest::waitForHudText("删除成功", 5000, m_screen));
        QVERIFY(m_backend.waitForRequest(ListAction));
        QTRY_COMPARE(m_screen->selectArr(), (QList<int> {0, 0, 0}));
    }

    // Nothing ticked: told so, and nothing is asked or sent.
    void deleteWithNothingTicked()
    {
        openOnThreeRows();
        UiTest::tap(m_screen->deleteButton());
        QVERIFY(UiTest::waitForHudText(TreatyReturnViewController::nothingTickedText(), 5000, m_screen));
        QVERIFY(AlertView::openAlerts().isEmpty());
        UiTest::waitForTimersDue(100);
        QVERIFY(m_backend->requestsFor(DeleteAction).isEmpty());
    }

    // A tapped row is reopened in the form in the returned mode, with the back end's record in
    // MerInfo's names; a second tap before the answer opens no second form.
    void reopenInTheForm()
    {
        open();
        QTRY_COMPARE(m_screen->returnTreatyArr().size(), 2);
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        const QString id = m_screen->returnTreatyArr().first().toMap().value("protocolId").toString();
        tapRow(0);
        tapRow(0);
        QTRY_VERIFY(form());
        UiTest::waitForTimersDue(100);
        QCOMPARE(m_backend->requestsFor(DetailAction).size(), 1);
        QCOMPARE(m_backend->requestsFor(DetailAction).first().queryValue("protocolId"), id);
        QCOMPARE(m_navi->viewControllers().size(), 3);

        CollectViewController *collect = form();
        QCOMPARE(collect->operatingFlag(), qint64(TreatyReturnViewController::ReturnedOperatingFlag));
        QCOMPARE(collect->recordId(), id);
        // The row's reason goes with it, to stand over the form.
        const QString reason = m_screen->returnTreatyArr().first().toMap().value("rejectReason").toString();
        QVERIFY(!reason.isEmpty());
        QCOMPARE(collect->draft()->returnReason(), reason);
        const QVariantMap submitted = collect->draft()->merCollectDict();
        QCOMPARE(submitted.value("merPhotoList").toList(), QVariantList());
        const QVariantMap merInfo = submitted.value("merInfo").toMap();
        QCOMPARE(merInfo.value("recordId").toString(), id);
        QCOMPARE(merInfo.value("merName").toString(), QStringLiteral("北京鲜果时光水果店"));
        QCOMPARE(merInfo.value("fBankCount").toString(), QStringLiteral("6222020200112233445"));
        QCOMPARE(merInfo.value("cCorCerNum").toString(), QStringLiteral("")); // null in the record
        QVERIFY(merInfo.contains("cCorCerNum"));
        // The terminal numbers as the back office holds them.
        QCOMPARE(merInfo.value("terminalSN").toString(), QStringLiteral("N7NL0031826"));
    }

    // The back end refuses the record: "请求出错", and no form.
    void reopenRefused()
    {
        openOnThreeRows();
        m_backend.scriptEnvelope(DetailAction, 0, "未找到该协议");
        tapRow(1);
        QVERIFY(UiTest::waitForHudText(QStringLiteral("请求出错"), 5000, m_screen));
        QCOMPARE(m_navi->viewControllers().size(), 2);
    }

    // -1 in the record's answer is an expired sign-in like every other answer's: the sign-in comes
    // up over the list, and no form opens.
    void reopenWithExpiredSignIn()
    {
        openOnThreeRows();
        m_backend->script(DetailAction, SandboxServer::expired());
        tapRow(0);
        QTRY_COMPARE(Window::instance()->presentedViewControllers().size(), 1);
        QCOMPARE(Window::instance()->topmostViewController()->sceneIdentifier(), QStringLiteral("loginNavi"));
        QCOMPARE(m_navi->viewControllers().size(), 2);
    }

    // Back from the form the list is asked again, the rows come unticked and the select-all
    // button reads "全选" again; the rows shown stay until the answer replaces them.
    void comingBackRefreshes()
    {
        open();
        QTRY_COMPARE(m_screen->returnTreatyArr().size(), 2);
        UiTest::tap(m_screen->selectAllBtn());
        QCOMPARE(m_screen->selectAllBtn()->text(), QStringLiteral("取消全选"));
        tapRow(1);
        QTRY_VERIFY(form());
        m_backend.clearRequests();
        // The list's answer is slow this time: until it comes, the rows shown stay (unticked, under
        // the loading overlay), and then the answer's replace them.
        SandboxServer::ScriptedAnswer slow = listAnswer({row("a", "甲")});
        slow.delayMs = 3000;
        m_backend->script(ListAction, slow);
        m_navi->popViewController(false);
        QVERIFY(m_backend.waitForRequest(ListAction));
        QCOMPARE(m_screen->selectAllBtn()->text(), QStringLiteral("全选"));
        QVERIFY(!m_screen->isSelectAll());
        QCOMPARE(m_screen->selectArr(), (QList<int> {0, 0}));
        QCOMPARE(m_screen->returnTreatyArr().size(), 2);
        QCOMPARE(m_screen->tableView()->model()->rowCount(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->returnTreatyArr().size(), 1, 15000);
        QCOMPARE(m_screen->selectArr(), (QList<int> {0}));
    }

    // At a tablet's width the list takes it; narrower it keeps its 500 points and scrolls
    // sideways. The header's titles sit over their columns and nothing overlaps or spills.
    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet in portrait") << QSize(768, 1024);
        QTest::newRow("narrow window") << QSize(420, 700);
    }
    void layout()
    {
        QFETCH(QSize, window);
        openOnThreeRows();
        Window::instance()->resize(window);
        QTRY_COMPARE(m_screen->width(), window.width());
        const QStringList problems = LayoutCheck::problems(m_screen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        RowTable *table = m_screen->tableView();
        QTRY_COMPARE(table->width(), qMax(500, window.width()));
        const QList<QLabel *> titles = table->findChildren<QLabel *>();
        QCOMPARE(titles.size(), 4);
        const PaintedRow::Painting painting = PaintedRow::paint(table, 0);
        // Where a title stands over the rows, in the viewport's coordinates.
        auto left = [table](QLabel *title) { return title->mapTo(table, QPoint()).x() - table->viewport()->x(); };
        int firstColumn = table->width();
        for (QLabel *title : titles) {
            const QRect column(left(title), 0, title->width(), 10000);
            QVERIFY2(!painting.textIn(column).isEmpty(), qPrintable(title->text()));
            firstColumn = qMin(firstColumn, left(title));
        }
        QVERIFY(m_screen->checkBtnRect(0).right() < firstColumn);
    }

    // (Last: it takes the application out of the demo back end's list.)
    // The whole way: a returned application opened, a field corrected, "协议上传" on the last
    // section with two photographs taken, the network chosen; the application goes back with the
    // correction, its photographs as the form's parts and registered, their files gone, the form
    // closes onto the list, which no longer holds it, and the store of saved applications is not
    // touched.
    void correctAndSendBack()
    {
        auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
        ImagePicker::setSource(camera);
        const auto restore = qScopeGuard([] { ImagePicker::setSource(nullptr); });
        QVariantMap record = TestUsers::storedRecord(TestUsers::ZhangWei);
        record.insert("interServerUrl", m_backend->uploadUrl());
        UserInfo::storeRecord(record);
        QVERIFY(UserDefaults::standard().synchronize());
        QFile::remove(ApplicationStore::filePath());
        open();
        QTRY_COMPARE(m_screen->returnTreatyArr().size(), 2);
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        const QString id = m_screen->returnTreatyArr().first().toMap().value("protocolId").toString();
        tapRow(0);
        QTRY_VERIFY(form() && form()->segmentedControl() && form()->baseView());
        CollectViewController *collect = form();
        QTRY_VERIFY(!collect->baseView()->waitHud()->isShowing());
        collect->baseView()->showPage(0);
        DIYTextField *name = collect->baseView()->textField(QLatin1String("merNameField"));
        QVERIFY(UiTest::startTyping(name));
        UiTest::type(name, "（新）");
        // Two photographs of the first document type, from the library.
        QVERIFY(CollectFormPhotos::toPhotos(collect));
        PhotoView *strip = collect->photoView()->photoViews().value(0);
        QVERIFY(strip);
        const QStringList photos {CollectFormPhotos::take(*camera, strip, QColor(200, 60, 40)),
                                  CollectFormPhotos::take(*camera, strip, QColor(40, 90, 200))};
        QVERIFY(!photos.contains(QString()));
        SegmentedControl *segments = collect->segmentedControl();
        const int last = segments->numberOfSegments() - 1;
        UiTest::tapAt(segments, segments->segmentRect(last).center());
        QTRY_COMPARE(segments->selectedSegmentIndex(), last);
        QCOMPARE(collect->submitBtn()->text(), QStringLiteral("协议上传"));
        // The terminal numbers come back as the back office holds them: nothing to type again.
        QCOMPARE(collect->terminalView()->terminalSNField()->text(), QStringLiteral("N7NL0031826"));
        QCOMPARE(collect->terminalView()->depositSNField()->text(), QStringLiteral("YJ20250301011"));
        QCOMPARE(collect->terminalView()->terminalServiceSNField()->text(), QStringLiteral("FW20250301011"));
        m_backend.clearRequests();
        UiTest::tap(collect->submitBtn());
        QTRY_VERIFY(PhotoTest::openSheet());
        QVERIFY(PhotoTest::tapSheetButton(QStringLiteral("内网")));

        QTRY_COMPARE_WITH_TIMEOUT(m_navi->viewControllers().size(), 2, 15000);
        const auto text = m_backend.waitForRequest("/businessManage/updateMerchantInfo");
        QVERIFY(text);
        const QVariantMap merInfo
            = QJsonDocument::fromJson(text->body).array().first().toObject().value("merInfo").toObject().toVariantMap();
        QCOMPARE(merInfo.value("recordId").toString(), id);
        QCOMPARE(merInfo.value("merName").toString(), QStringLiteral("北京鲜果时光水果店（新）"));
        QCOMPARE(merInfo.value("terminalSN").toString(), QStringLiteral("N7NL0031826"));
        QCOMPARE(merInfo.value("depositSN").toString(), QStringLiteral("YJ20250301011"));
        QCOMPARE(merInfo.value("terminalServiceSN").toString(), QStringLiteral("FW20250301011"));
        // The photographs: a part each, named by its file, as JPEG; then registered as a
        // merchant application's, and gone from the device.
        const ResentUpload::Check parts = ResentUpload::check(m_backend->uploads(), photos);
        QVERIFY2(parts.problem.isEmpty(), qPrintable(parts.problem));
        const auto registration = m_backend.waitForRequest("personel/getupdatePicInfo");
        QVERIFY(registration);
        QCOMPARE(registration->queryValue("picInfo"), parts.merTas);
        for (const QString &photo : photos)
            QVERIFY2(!QFile::exists(Paths::documentFile(photo)), qPrintable(photo));
        QTRY_COMPARE(m_screen->returnTreatyArr().size(), 1);
        QVERIFY(m_screen->returnTreatyArr().first().toMap().value("protocolId").toString() != id);
        QVERIFY(!QFile::exists(ApplicationStore::filePath()));
    }
};

FIELDPAD_TEST_MAIN(TestTreatyReturn)
#include "tst_treatyreturn.moc"

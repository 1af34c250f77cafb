// The perform screen through its real widgets against the in-process back end: the template and
// its pages paired by code, the buttons, the lazily loaded photograph template, form and fault
// lists (and what a failure of each leaves), the returned-work-order hint, the first position
// fix, and the back button's clean-up. Choice lists and keyboard: tst_taskperforminput.
#include "AlertView.h"
#include "Config.h"
#include "DIYTextField.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "LocationManager.h"
#include "NetworkAgent.h"
#include "Paths.h"
#include "PhotoTestSupport.h"
#include "PhotoView.h"
#include "PhotographView.h"
#include "ProgressHud.h"
#include "TaskFeedBackView.h"
#include "TaskPerformTests.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"
#include "WorkOrderScreenTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>

using namespace TaskPerformTests;
using namespace WorkOrderAnswers;
using namespace WorkOrderTests;

namespace {

const QString BackTaskHint = "执行退回的工单所拍摄的照片会删除DM上相同档案类型的照片";

QByteArray jpegBytes(const QColor &color)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes;
}

} // namespace

class TestTaskPerform : public WorkOrderScreenTest
{
    Q_OBJECT

    QPointer<NavigationController> m_navi;
    QPointer<TaskPerformController> m_screen;

    // Opens the demo work order 30001 (a terminal exchange with two terminals) on this template.
    void openOn(const QJsonArray &taskList, bool isBackTask = false, QVariantMap task = {})
    {
        (*m_backend)->script(TemplateAction, templateAnswer(taskList));
        if (task.isEmpty())
            task = demoTask("30001").toVariantMap();
        m_screen = open(task, &m_navi, isBackTask);
        QVERIFY(m_screen);
        if (!taskList.isEmpty())
            QVERIFY(waitBuilt(m_screen));
    }

    int requestsFor(const QString &action) { return int((*m_backend)->requestsFor(action).size()); }

private Q_SLOTS:
    void init()
    {
        WorkOrderScreenTest::init();
        QVERIFY(m_backend);
        QDir(Paths::documents()).removeRecursively();
    }

    // The steps of a template as segments and pages, paired by code; next walks to the last
    // step, where submit takes its place.
    void templates_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<bool>("isBackTask");
        QTest::addColumn<QString>("hint"); // the overlay's texts once the template is in

        QTest::newRow("one step: submit at once")
            << QList<int> {5} << QStringList {"SatisfactionBackView"} << false << "模板加载成功";
        QTest::newRow("several") << QList<int> {3, 2, 8}
                                 << QStringList {"TaskFeedBackView", "PhotographView", "AdviceBackView"} << false
                                 << "模板加载成功";
        QTest::newRow("unknown code in the middle")
            << QList<int> {7, 11, 15, 16}
            << QStringList {"SigninBackView", "UnknownStepPage", "FeedBackInfoView", "DefineView"} << false
            << "模板加载成功";
        QTest::newRow("every page") << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15, 16}
                                    << QStringList {"RecordVideoView",   "PhotographView",       "TaskFeedBackView",
                                                    "TrainView",         "SatisfactionBackView", "TrainFeedBackView",
                                                    "SigninBackView",    "AdviceBackView",       "QuestionView",
                                                    "FaultFeedBackView", "FeedBackInfoView",     "DefineView"}
                                    << false << "模板加载成功";
        QTest::newRow("returned work order")
            << QList<int> {5, 8} << QStringList {"SatisfactionBackView", "AdviceBackView"} << true
            << "|" + BackTaskHint;
    }

    void templates()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, pages);
        QFETCH(bool, isBackTask);
        QFETCH(QString, hint);
        openOn(steps(codes), isBackTask);

        const auto request = m_backend->waitForRequest(TemplateAction);
        QVERIFY(request);
        QCOMPARE(request->query,
                 QStringLiteral("userId=10231&templetVersion=3&taskTypeId=3&taskId=30001&orgCode=1100&"));
        QVERIFY(UiTest::waitForHudText(hint.section('|', 0, 0)));
        if (isBackTask)
            QCOMPARE(m_screen->waitHud()->detailsLabelText(), hint.section('|', 1));

        QCOMPARE(m_screen->session().actionIdArr(), codes);
        QCOMPARE(m_screen->segmentedControl()->numberOfSegments(), codes.size());
        QCOMPARE(m_screen->segmentedControl()->width(), TaskPerformController::SegmentWidth * codes.size());
        QCOMPARE(pageNames(m_screen), pages);
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(m_screen->selectedSegment(), i);
            QWidget *page = shownPage(m_screen);
            QVERIFY(page);
            QCOMPARE(page, m_screen->allView().at(i));
            QCOMPARE(page->geometry(), QRect(0, 56, m_screen->width(), m_screen->height() - 141));
            const bool last = i == codes.size() - 1;
            QCOMPARE(m_screen->submitBtn()->isVisible(), last);
            QCOMPARE(m_screen->nextBtn()->isVisible(), !last);
            if (!last)
                UiTest::tap(m_screen->nextBtn());
        }
        // The call-back page (code 15) is its own, wherever it stands.
        if (auto *callBack = qobject_cast<FeedBackInfoView *>(m_screen->pageForCode(15))) {
            QCOMPARE(callBack->callBackNameTextField()->text(), QStringLiteral("周建国"));
            QCOMPARE(callBack->callBackPhoneTextField()->text(), QString()); // "" in the record
        }
        if (isBackTask)
            QTRY_VERIFY(m_screen->waitHud()->detailsLabelText().isEmpty());
    }

    // What openers hand over: the detail record, the state (as a number or as the list's text)
    // and whether the work order came back.
    void handOver_data()
    {
        QTest::addColumn<QVariant>("state");
        QTest::newRow("number") << QVariant(7);
        QTest::newRow("text of a list row") << QVariant(QStringLiteral("7"));
    }

    void handOver()
    {
        QFETCH(QVariant, state);
        TaskPerformController screen;
        const QVariantMap task = demoTask("30011").toVariantMap();
        QVERIFY(HandOver::set(&screen, "taskDetailDic", task));
        QVERIFY(HandOver::set(&screen, "taskState", state));
        QVERIFY(HandOver::set(&screen, "isBackTask", true));
        QCOMPARE(screen.taskDetailDic(), task);
        QCOMPARE(screen.taskState(), 7);
        QVERIFY(screen.isBackTask());
    }

    // An empty template: no segments, no pages, nothing to submit.
    void emptyTemplate()
    {
        openOn({});
        QVERIFY(UiTest::waitForHudText("模板加载成功"));
        QVERIFY(!m_screen->segmentedControl());
        QVERIFY(m_screen->allView().isEmpty());
        QVERIFY(!m_screen->nextBtn()->isVisible());
        QVERIFY(!m_screen->submitBtn()->isVisible());
    }

    // A template the back end has not configured ends in an alert, and the screen goes once it is
    // closed; a template that does not come at all shows "请求出错" first. Nothing was typed yet.
    void templateNotThere_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("status 0") << true;
        QTest::newRow("no answer") << false;
    }

    void templateNotThere()
    {
        QFETCH(bool, answered);
        (*m_backend)
            ->script(TemplateAction, answered ? templateAnswer({}, 0, "未配置") : SandboxServer::errorPage(500));
        m_screen = open(demoTask("30001").toVariantMap(), &m_navi);
        if (answered) {
            QTRY_COMPARE(AlertView::openAlerts().size(), 1);
            AlertView *alert = AlertView::openAlerts().first();
            QCOMPARE(alert->title(), QStringLiteral("模板尚未配置"));
            QCOMPARE(alert->tag(), TaskPerformController::TemplateAlertTag);
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            UiTest::tap(UiTest::find<QPushButton>(alert, "alertButton0"));
        } else {
            QVERIFY(UiTest::waitForHudText("请求出错"));
        }
        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "ViewController"}));
    }

    // The photograph template and the form are asked for when their page first shows, the fault
    // lists every time; a failure says "请求出错", keeps the screen and what was typed, and the
    // page asks again the next time it is selected.
    void lazyLoads_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("everyTime");
        QTest::newRow("photograph template") << 2 << DocumentAction << documents() << false;
        QTest::newRow("form") << 16 << DefineAction << textFormAnswer() << false;
        QTest::newRow("fault lists") << 13 << FaultAction << faults({"刷卡无反应"}, {"硬件故障"}) << true;
    }

    void lazyLoads()
    {
        QFETCH(int, code);
        QFETCH(QString, action);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, everyTime);
        (*m_backend)->script(action, SandboxServer::errorPage(500));
        openOn(steps({3, code}));
        QTRY_VERIFY(!UiTest::hudShowing());
        QCOMPARE(requestsFor(action), 0);
        auto *construction = qobject_cast<TaskFeedBackView *>(m_screen->allView().at(0));
        UiTest::type(construction->describeTextField(), QStringLiteral("旧机已拆回"));

        select(m_screen, 1);
        QVERIFY(UiTest::waitForHudText("请求出错"));
        QCOMPARE(requestsFor(action), 1);
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(construction->describeTextField()->text(), QStringLiteral("旧机已拆回"));

        (*m_backend)->script(action, SandboxServer::json(answer));
        select(m_screen, 0);
        select(m_screen, 1);
        QTRY_COMPARE(requestsFor(action), 2);
        QTRY_VERIFY(!UiTest::hudShowing());
        // Its answer in, not only its request out.
        QTRY_COMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), 0);
        select(m_screen, 0);
        select(m_screen, 1);
        // Whether a request went out is decided on the selection itself.
        QCOMPARE(NetworkAgent::sharedNetworkAgent()->getsInFlight(), everyTime ? 1 : 0);
        QTRY_COMPARE(requestsFor(action), everyTime ? 3 : 2);

        const auto request = m_backend->waitForRequest(action);
        QVERIFY(request);
        const QHash<QString, QString> queries
            = {{DocumentAction, "userId=10231&orgId=1100&templetVersion=3&taskTypeId=3&actionId=2&orgCode=1100&"},
               {DefineAction, "taskTypeId=3&taskId=30001&orgCode=1100&userId=10231&"},
               {FaultAction, "userId=10231&orgCode=1100&"}};
        QCOMPARE(request->query, queries.value(action));
        QWidget *page = m_screen->allView().at(1);
        if (auto *photo = qobject_cast<PhotographView *>(page)) {
            QCOMPARE(photo->photoViews().size(), 2);
            QVERIFY(m_screen->photoOwner()->isObserving());
        } else if (auto *define = qobject_cast<DefineView *>(page)) {
            QTRY_VERIFY(define->viewWithTag(DefineView::FirstTag + 1));
            QCOMPARE(define->taskNo(), QStringLiteral("GD2025030001"));
        } else if (auto *fault = qobject_cast<FaultFeedBackView *>(page)) {
            QTRY_COMPARE(fault->faultTypeSelectField()->title(), QStringLiteral("硬件故障"));
        }
        QCOMPARE(construction->describeTextField()->text(), QStringLiteral("旧机已拆回"));
    }

    // Refusals: the photograph template's opens an alert; the form's shows the back end's reason,
    // and the loading text does not stay up. Each is asked again when its page is selected again.
    void refusedLoads()
    {
        (*m_backend)
            ->script(DocumentAction, SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "未配置"}}));
        (*m_backend)
            ->script(DefineAction,
                     SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "该工单类型尚未配置表单"}}));
        openOn(steps({2, 16}));
        QTRY_COMPARE(AlertView::openAlerts().size(), 1);
        QCOMPARE(AlertView::openAlerts().first()->title(), QStringLiteral("拍照模板尚未配置"));
        UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), "alertButton0"));
        QTRY_VERIFY(AlertView::openAlerts().isEmpty());

        select(m_screen, 1);
        QVERIFY(UiTest::waitForHudText("该工单类型尚未配置表单"));
        QTRY_VERIFY(!UiTest::hudShowing());
        select(m_screen, 0);
        QTRY_COMPARE(requestsFor(DocumentAction), 2);
        QTRY_COMPARE(AlertView::openAlerts().size(), 1);
    }

    // The first fix is kept as "%.5f" texts and the updates stop; without a fix they stop when the
    // screen goes.
    void position()
    {
        replayPositions(true);
        openOn(steps({5}));
        QPointer<LocationManager> location = m_screen->locationManager();
        QVERIFY(location && location->hasSource());
        QTRY_COMPARE(m_screen->session().gpsLatitude(), QStringLiteral("39.90872"));
        QCOMPARE(m_screen->session().gpsLongitude(), QStringLiteral("116.39750"));
        QVERIFY(!location->isUpdating());

        Window::destroyInstance();
        replayPositions(false);
        openOn(steps({5}));
        location = m_screen->locationManager();
        QVERIFY(location->isUpdating());
        QVERIFY(m_screen->session().gpsLatitude().isNull());
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_VERIFY(location.isNull() || !location->isUpdating());
    }

    // The photograph page names the document types below the one in view, so that none is out of
    // sight without a sign; a tap on the sign brings the next one up, and on the last there is none.
    void photoTypesBelowAreNamed()
    {
        QJsonObject types = documents();
        QJsonArray list = types.value("documentList").toArray();
        list.append(QJsonObject {{"documentTypeId", "103"}, {"documentTypeName", "机具背面照"}, {"branchDocumentTypeId", "B103"}});
        types.insert("documentList", list);
        (*m_backend)->script(DocumentAction, SandboxServer::json(types));
        openOn(steps({2, 8}));
        auto *photo = qobject_cast<PhotographView *>(m_screen->allView().at(0));
        QVERIFY(photo);
        QTRY_COMPARE(photo->photoViews().size(), 3);
        QPushButton *more = photo->moreTypes();
        QTRY_VERIFY(more->isVisible());
        QVERIFY2(more->text().startsWith(QStringLiteral("下面还有：终端安装照片、机具背面照")), qPrintable(more->text()));
        // On top of the slots under it: a tap reaches the sign, once the types' overlay has gone.
        QTRY_COMPARE(UiTest::tappable(more, more->rect().center()), QString());
        QScrollBar *bar = photo->mainScrollView()->verticalScrollBar();
        const int page = photo->mainScrollView()->height();
        UiTest::tap(more);
        QTRY_COMPARE(bar->value(), page);
        QVERIFY2(more->isVisible() && more->text().contains(QStringLiteral("机具背面照"))
                     && !more->text().contains(QStringLiteral("终端安装照片")),
                 qPrintable(more->text()));
        UiTest::tap(more);
        QTRY_VERIFY(!more->isVisible());
        QCOMPARE(bar->value(), 2 * page);
        // Scrolled back by hand, the sign names them again.
        bar->setValue(0);
        QVERIFY(more->isVisible());
        QVERIFY(more->text().contains(QStringLiteral("终端安装照片")));
    }

    // Back takes the screen's photographs along, and nothing else of Documents:
    // not another screen's photograph, not the work orders' feedback ids.
    void backDeletesTheScreensFiles()
    {
        auto camera = std::make_shared<PhotoTest::ScriptedCamera>();
        ImagePicker::setSource(camera);
        const QStringList others {"20240305093005.jpg", "signature20240305213005.jpg", "Taskidinfo.plist", "notes.txt"};
        for (const QString &name : others) {
            QFile file(Paths::documentFile(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(jpegBytes(Qt::gray));
        }
        (*m_backend)->script(DocumentAction, SandboxServer::json(documents()));
        openOn(steps({2, 8}));
        auto *photo = qobject_cast<PhotographView *>(m_screen->allView().at(0));
        QTRY_COMPARE(photo->photoViews().size(), 2);
        for (int k = 0; k < 2; ++k) {
            UiTest::tap(photo->photoViews().at(k)->slotButtons().at(0));
            QVERIFY(PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle));
            ImagePicker *picker = camera->nextPicker();
            QVERIFY(picker);
            picker->finishPicking(PhotoTest::picture(QSize(640, 480), k ? Qt::darkGreen : Qt::darkRed));
        }
        const QStringList mine = m_screen->session().picArr();
        QCOMPARE(mine.size(), 2);
        for (const QString &name : mine)
            QVERIFY2(QFile::exists(Paths::documentFile(name)), qPrintable(name));

        // Photographs taken: the back button asks first, and "放弃" lets them go.
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::Discard));
        QTRY_COMPARE(UiTest::navigationStack(m_navi), QStringList({"ViewController", "ViewController"}));
        for (const QString &name : mine)
            QVERIFY2(!QFile::exists(Paths::documentFile(name)), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(QFile::exists(Paths::documentFile(name)), qPrintable(name));
        ImagePicker::setSource(nullptr);
    }
};

FIELDPAD_TEST_MAIN(TestTaskPerform)
#include "tst_taskperform.moc"

// Submitting a performed work order through the screen's real widgets: the record as it goes over
// the wire for a table of templates, the feedback id kept in "Taskidinfo.plist", the names of the
// photographs and the signature, and the whole way against the sandbox (TLS upload, registration,
// files gone, the order done), with a refused registration resumed without a second record, and a
// record whose answer was lost sent again as it first went.
#include "AdviceBackView.h"
#include "DefineView.h"
#include "FaultFeedBackView.h"
#include "FeedBackInfoView.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "PhotographView.h"
#include "PropertyList.h"
#include "SatisfactionBackView.h"
#include "SigninBackView.h"
#include "StoredKeys.h"
#include "SubmissionFixture.h"
#include "SubmissionJournal.h"
#include "SubmissionScreenTest.h"
#include "TaskFeedBackView.h"
#include "TaskFeedbackIds.h"
#include "TaskPage.h"
#include "SubmissionEnding.h"
#include "TaskPerformTests.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"
#include "UserDefaults.h"

#include <QDir>
#include <QRegularExpression>

using namespace WorkOrderTests;
using namespace TaskPerformTests;

namespace {

const QDateTime Noon(QDate(2025, 3, 6), QTime(14, 30, 5));

QJsonObject base(const QJsonObject &task)
{
    return {{"taskFeedBackId", "<id>"},       {"userId", "10231"},
            {"taskId", task.value("taskId")}, {"branchTaskId", task.value("branchTaskId")},
            {"taskNo", task.value("taskNo")}, {"orgId", "1100"}};
}

QJsonObject merged(QJsonObject a, const QJsonObject &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

QJsonObject location(const QString &latitude, const QString &longitude)
{
    return {{"latitude", latitude}, {"longitude", longitude}};
}

// The records as they must go over the wire, written out (the feedback id and the signature's
// name as "<id>" and "<sign>"): a page's getter that reads the wrong field cannot agree with them.
const char NeverOpenedBody[] = R"({"advicefeedbackinfo":{"branchTaskId":"BT30001","feedBackDate":"2025-03-06","merchantSuggest":"","orgId":"1100","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","userId":"10231"},"locationInfo":{"latitude":"39.90872","longitude":"116.39750"}})";
const char SignatureOnlyBody[] = R"({"advicefeedbackinfo":{"branchTaskId":"BT30001","feedBackDate":"2025-03-06","merchantSignPic":"<sign>","merchantSuggest":"","orgId":"1100","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","userId":"10231"},"locationInfo":{"latitude":"","longitude":""},"taskpicfeedbackinfos":[]})";
const char ThreeTerminalsBody[] = R"({"devicefeedbackinfos":[{"branchTaskTypeID":"B3","deviceModel":"联迪 E350","deviceType":"POS终端","remark":"收银台1号","serialNo":"SN3000100","states":"0","terminalId":"T300010","terminalNo":"13300010","useingState":"1"},{"branchTaskTypeID":"B3","deviceModel":"实达 SP-20","deviceType":"密码键盘","remark":"收银台1号","serialNo":"PK3000100","states":"0","terminalId":"T300010","terminalNo":"13300010","useingState":"1"},{"branchTaskTypeID":"B3","deviceModel":"实达 SP-20","deviceType":"密码键盘","remark":"收银台2号","serialNo":"SN3000101","states":"0","terminalId":"T300011","terminalNo":"13300011","useingState":"1"},{"branchTaskTypeID":"B3","deviceModel":"实达 SP-20","deviceType":"密码键盘","remark":"收银台2号","serialNo":"PK3000101","states":"0","terminalId":"T300011","terminalNo":"13300011","useingState":"1"}],"locationInfo":{"latitude":"39.90872","longitude":"116.39750"},"taskfeedbackinfo":{"backcauses":"","branchManagerId":"M101","branchTaskId":"BT30001","completeDate":"2025-03-06 14:30:05","constructStatus":"1","customerId":"C80001","feedbackType":"0","latitude":"39.90872","longitude":"116.39750","managerName":"刘晓东","merchantNo":"811005800001","orgId":"1100","oriLatitude":"39.90872","oriLongitude":"116.39750","remark":"","reqNo":"REQ910001","startDate":"2025-03-04 12:13:00","taskDesc":"","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","userId":"10231"},"terminalfeedbackinfos":[{"merchantNo":"811005800001","remark":"收银台1号","states":"1","terminalId":"T300010","terminalNo":"13300010"},{"merchantNo":"811005800001","remark":"收银台2号","states":"1","terminalId":"T300011","terminalNo":"13300011"},{"merchantNo":"811005800001","remark":"后厨","states":"1","terminalId":"T300012","terminalNo":"13300012"}]})";
const char SignForBody[] = R"({"locationInfo":{"latitude":"","longitude":""},"signforfeedbackinfo":{"branchTaskId":"BT30001","feedBackDate":"2025-03-06","objectInfo":"","orgId":"1100","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","terminalnNum":"1","userId":"10231"},"taskSatisfiedfeedbackinfo":{"branchTaskId":"BT30001","feedBackDate":"2025-03-06","merchantEvaluation":"","merchantRecommend":"","merchantSignPic":"","orgId":"1100","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","userId":"10231"}})";
const char SatisfactionBody[] = R"({"locationInfo":{"latitude":"","longitude":""},"taskSatisfiedfeedbackinfo":{"branchTaskId":"BT30001","feedBackDate":"2025-03-06","merchantEvaluation":"","merchantRecommend":"","merchantSignPic":"","orgId":"1100","taskFeedBackId":"<id>","taskId":"30001","taskNo":"GD2025030001","userId":"10231"}})";
const char CallBackBody[] = R"({"defineInfo":[{"customId":9301,"keyName":"新终端序列号","keyValue":"","taskId":"30001","taskNo":"GD2025030001"},{"customId":9302,"keyName":"旧终端去向","keyValue":"1","taskId":"30001","taskNo":"GD2025030001"},{"customId":9303,"keyName":"参数是否下载成功","keyValue":"1","taskId":"30001","taskNo":"GD2025030001"},{"customId":9304,"keyName":"已测试的交易","keyValue":"1","taskId":"30001","taskNo":"GD2025030001"},{"customId":9305,"keyName":"以下由工程师填写","taskId":"30001","taskNo":"GD2025030001"},{"customId":9306,"keyName":"其他说明","keyValue":"","taskId":"30001","taskNo":"GD2025030001"}],"feedbackInfo":{"callbackName":"周建国","callbackPhone":"13811012345","callbackSex":"女"},"locationInfo":{"latitude":"39.90872","longitude":"116.39750"}})";
const char FaultBody[] = R"({"deviceFaultinfo":{"faultReason":"刷卡无反应","faultType":"硬件故障","isHandle":"是","remark":"","terminalNo":"13300011"},"locationInfo":{"latitude":"39.90872","longitude":"116.39750"}})";

QStringList filesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files);
    names.sort();
    return names;
}

} // namespace

class TestTaskSubmit : public SubmissionScreenTest
{
    Q_OBJECT

public:
    TestTaskSubmit()
        : SubmissionScreenTest(BackEnd::Demo)
    {
    }

private:
    QPointer<NavigationController> m_navi;
    QPointer<TaskPerformController> m_screen;

    void openOn(const QList<int> &codes, const QJsonObject &task)
    {
        (*m_backend)->script(TemplateAction, templateAnswer(steps(codes)));
        m_screen = open(task.toVariantMap(), &m_navi);
        QVERIFY(m_screen);
        QVERIFY(waitBuilt(m_screen));
        setClock(Noon);
    }

    // The screen and its pages take their dates from now on.
    void setClock(const QDateTime &now)
    {
        m_screen->setClock([now] { return now; });
        for (QWidget *page : m_screen->allView())
            if (auto *taskPage = qobject_cast<TaskPage *>(page))
                taskPage->setClock([now] { return now; });
    }

    // A photograph of the document type of strip `strip`, from the library.
    void takePhoto(int strip, const QColor &color = Qt::darkRed)
    {
        auto *page = qobject_cast<PhotographView *>(m_screen->pageForCode(2));
        QVERIFY(page);
        select(m_screen, int(m_screen->allView().indexOf(page)));
        QTRY_VERIFY(page->photoViews().size() > strip);
        PhotoSlot *empty = nullptr;
        for (PhotoSlot *slot : page->photoViews().at(strip)->slotButtons())
            if (!slot->isFilled() && !empty)
                empty = slot;
        QVERIFY(empty);
        UiTest::tap(empty);
        QVERIFY(PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle));
        ImagePicker *picker = m_camera->nextPicker();
        QVERIFY(picker);
        picker->finishPicking(PhotoTest::picture(QSize(640, 480), color));
        QTRY_VERIFY(empty->isFilled());
    }

    // The photographs and signature steps of work order 30001, two photographs taken (one of each
    // document type) and the signature drawn; *list is the screen under it.
    void openPhotographedAndSigned(QPointer<ViewController> *list)
    {
        openOn({2, 8}, demoTask("30001"));
        *list = m_navi->viewControllers().at(1);
        takePhoto(0);
        takePhoto(1, Qt::darkGreen);
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::gray));
    }

    // What went over the wire, with the feedback id and the signature's name put as "<id>" and
    // "<sign>".
    QJsonValue sentRecord(const std::optional<SandboxServer::RecordedRequest> &request)
    {
        if (!request)
            return {};
        QString text = QString::fromUtf8(request->body);
        if (!m_screen->session().identifierString().isEmpty())
            text.replace(m_screen->session().identifierString(), "<id>");
        if (!m_screen->session().signImageName().isEmpty())
            text.replace(m_screen->session().signImageName(), "<sign>");
        return QJsonDocument::fromJson(text.toUtf8()).array().first();
    }

    QString storedId(const QString &taskId)
    {
        return PropertyList::read(TaskFeedbackIds::filePath()).value.toMap().value(taskId).toString();
    }

private Q_SLOTS:
    void init()
    {
        SubmissionScreenTest::init();
        QVERIFY(m_backend);
        QVERIFY(setUploadAddresses(m_backend->server().uploadTlsUrl(), m_backend->server().uploadUrl()));
        (*m_backend)->script(DocumentAction, SandboxServer::json(documents()));
    }

    // The record by template: what each step's page holds, under its key, with the base keys,
    // the work order's keys and the positions the on-site answer allows.
    void record_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("prepare"); // what the user does before submitting
        QTest::addColumn<bool>("atScene");
        QTest::addColumn<bool>("fix");
        QTest::addColumn<QByteArray>("body"); // the record, written out

        QTest::newRow("photo page never opened") << QList<int> {8, 2} << "" << true << true
                                   << QByteArray(NeverOpenedBody);
        QTest::newRow("signature only") << QList<int> {2, 8} << "open photos, sign" << false << false
                                   << QByteArray(SignatureOnlyBody);
        QTest::newRow("three terminals, on site") << QList<int> {3} << "three terminals" << true << true
                                   << QByteArray(ThreeTerminalsBody);
        QTest::newRow("否 with a fix") << QList<int> {5, 7} << "" << false << true
                                   << QByteArray(SignForBody);
        QTest::newRow("是 without a fix") << QList<int> {5} << "" << true << false
                                   << QByteArray(SatisfactionBody);
        QTest::newRow("call-back, name typed") << QList<int> {15, 16} << "call-back name" << true << true
                                   << QByteArray(CallBackBody);
        QTest::newRow("fault, terminal typed") << QList<int> {13} << "fault terminal" << true << true
                                   << QByteArray(FaultBody);
    }

    void record()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QString, prepare);
        QFETCH(bool, atScene);
        QFETCH(bool, fix);
        QFETCH(QByteArray, body);
        replayPositions(fix);
        QJsonObject task = demoTask("30001");
        if (prepare == "three terminals") {
            QJsonArray terminals = task.value("terminalList").toArray();
            terminals.append(QJsonObject {{"terminalNo", "13300012"}, {"terminalId", "T300012"}, {"remark", "后厨"}});
            task.insert("terminalList", terminals);
        }
        (*m_backend)
            ->script(SubmitAction, SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "不在受理时间"}}));
        openOn(codes, task);
        if (fix)
            QTRY_VERIFY(!m_screen->session().gpsLatitude().isNull());

        QJsonObject expected;
        const QString latitude = atScene && fix ? "39.90872" : "";
        const QString longitude = atScene && fix ? "116.39750" : "";
        if (prepare == "open photos, sign") {
            select(m_screen, 0);
            QTRY_VERIFY(m_screen->photoOwner()->isObserving());
            m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::white));
            expected.insert("taskpicfeedbackinfos", QJsonArray());
        }
        if (prepare == "call-back name") {
            auto *callBack = qobject_cast<FeedBackInfoView *>(m_screen->pageForCode(15));
            // Without the phone nothing is asked and nothing goes.
            select(m_screen, 1);
            // The form's elements in first: their overlay would otherwise cover the answer's text.
            QVERIFY(m_backend->waitForRequest(DefineAction));
            QTRY_VERIFY(!UiTest::hudShowing());
            UiTest::tap(m_screen->submitBtn());
            QVERIFY(UiTest::waitForHudText("回访人信息不能为空"));
            QVERIFY(AlertView::openAlerts().isEmpty());
            UiTest::type(callBack->callBackPhoneTextField(), "13811012345");
            expected.insert("feedbackInfo", QJsonObject::fromVariantMap(callBack->getFeedBackInfo()));
            // The form as its elements built it.
            auto *define = qobject_cast<DefineView *>(m_screen->pageForCode(16));
            QVERIFY(define);
            QTRY_VERIFY(!define->submitInfoList().isEmpty());
            expected.insert("defineInfo", QJsonArray::fromVariantList(define->submitInfoList()));
        }
        if (prepare == "fault terminal") {
            auto *fault = qobject_cast<FaultFeedBackView *>(m_screen->pageForCode(13));
            QVERIFY(fault);
            select(m_screen, 0);
            // The lists asked for when the page is selected give the first reason and type.
            QTRY_VERIFY(fault->getFaultFeedBackInfo().contains("faultReason"));
            UiTest::type(fault->terminalNoTextField(), "13300011");
        }
        for (QWidget *page : m_screen->allView()) {
            if (auto *advice = qobject_cast<AdviceBackView *>(page)) {
                QJsonObject info = merged(QJsonObject::fromVariantMap(advice->getAdviceBackInfo()), base(task));
                if (!m_screen->session().signImageName().isEmpty())
                    info.insert("merchantSignPic", "<sign>");
                expected.insert("advicefeedbackinfo", info);
            } else if (auto *construction = qobject_cast<TaskFeedBackView *>(page)) {
                QJsonObject info = merged(QJsonObject::fromVariantMap(construction->getTaskFeedBackInfo()), base(task));
                for (const char *key :
                     {"reqNo", "branchManagerId", "managerName", "merchantNo", "startDate", "customerId"})
                    info.insert(key, task.value(key));
                info.insert("latitude", latitude);
                info.insert("oriLatitude", latitude);
                info.insert("longitude", longitude);
                info.insert("oriLongitude", longitude);
                expected.insert("taskfeedbackinfo", info);
                QJsonArray devices;
                for (const QVariant &row : construction->deviceInfoArr())
                    devices.append(merged(QJsonObject::fromVariantMap(row.toMap()), {{"branchTaskTypeID", "B3"}}));
                expected.insert("devicefeedbackinfos", devices);
                QJsonArray terminals;
                for (const QJsonValue &terminal : task.value("terminalList").toArray())
                    terminals.append(QJsonObject {{"merchantNo", "811005800001"},
                                                  {"terminalNo", terminal.toObject().value("terminalNo")},
                                                  {"remark", terminal.toObject().value("remark")},
                                                  {"terminalId", terminal.toObject().value("terminalId")},
                                                  {"states", info.value("constructStatus")}});
                QCOMPARE(terminals.size(), 3);
                expected.insert("terminalfeedbackinfos", terminals);
            } else if (auto *satisfaction = qobject_cast<SatisfactionBackView *>(page)) {
                expected.insert(
                    "taskSatisfiedfeedbackinfo",
                    merged(QJsonObject::fromVariantMap(satisfaction->getSatisfactionBackInfo()), base(task)));
            } else if (auto *signFor = qobject_cast<SigninBackView *>(page)) {
                expected.insert("signforfeedbackinfo",
                                merged(QJsonObject::fromVariantMap(signFor->getSigninBackInfo()), base(task)));
            } else if (auto *fault = qobject_cast<FaultFeedBackView *>(page)) {
                expected.insert("deviceFaultinfo", QJsonObject::fromVariantMap(fault->getFaultFeedBackInfo()));
            }
        }
        expected.insert("locationInfo", location(latitude, longitude));

        QVERIFY(submitAs(m_screen, atScene));
        const auto request = m_backend->waitForRequest(SubmitAction);
        QVERIFY(request);
        QCOMPARE(sentRecord(request), QJsonValue(expected));
        QCOMPARE(sentRecord(request), QJsonValue(QJsonDocument::fromJson(body).object()));
        QCOMPARE(request->query, QStringLiteral("userId=10231&orgCode=1100"));
        // Refused: the screen stays as it was, ready to submit again.
        QVERIFY(UiTest::waitForHudText("不在受理时间"));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QTRY_VERIFY(!m_screen->session().isSubmitting());
    }

    // One feedback id per work order, kept across attempts and visits; a second order gets its
    // own; a file that cannot be read is kept aside and nothing is sent.
    void feedbackIds()
    {
        (*m_backend)
            ->script(SubmitAction, SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "系统繁忙"}}));
        openOn({5}, demoTask("30001"));
        QVERIFY(submitAs(m_screen, false));
        QVERIFY(UiTest::waitForHudText("系统繁忙"));
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        const QString first = m_screen->session().identifierString();
        QVERIFY2(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                     .match(first)
                     .hasMatch(),
                 qPrintable(first));
        QVERIFY(submitAs(m_screen, false));
        QTRY_COMPARE((*m_backend)->requestsFor(SubmitAction).size(), 2);
        for (const auto &request : (*m_backend)->requestsFor(SubmitAction))
            QVERIFY(request.body.contains(first.toUtf8()));
        QTRY_VERIFY(!m_screen->session().isSubmitting());

        Window::destroyInstance();
        openOn({5}, demoTask("30004"));
        QVERIFY(submitAs(m_screen, false));
        QTRY_COMPARE((*m_backend)->requestsFor(SubmitAction).size(), 3);
        QVERIFY(m_screen->session().identifierString() != first);
        QCOMPARE(PropertyList::read(TaskFeedbackIds::filePath()).value.toMap(),
                 QVariantMap({{"30001", first}, {"30004", m_screen->session().identifierString()}}));
        QTRY_VERIFY(!m_screen->session().isSubmitting());

        // A file that is not a property list: kept aside under another name, nothing sent.
        QFile bad(TaskFeedbackIds::filePath());
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("<plist><dict><key>30001</key>");
        bad.close();
        QVERIFY(submitAs(m_screen, false));
        QVERIFY(UiTest::waitForHudText("工单反馈记录文件已损坏并已另存，本次未提交，请再次提交"));
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 3);
        // Nothing went out, so nothing holds the next "提交" back.
        QVERIFY(!m_screen->session().isSubmitting());
        QVERIFY(!QFile::exists(TaskFeedbackIds::filePath()));
        const QStringList aside = QDir(Paths::documents()).entryList({"Taskidinfo.plist.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(Paths::documentFile(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("<plist><dict><key>30001</key>"));
    }

    // From the first question to the job's end a second "提交" does nothing: no second question,
    // no second record; once the answer is in, the next one asks again.
    void secondSubmitWhileOneIsOut()
    {
        SandboxServer::ScriptedAnswer slow
            = SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "系统繁忙"}});
        slow.delayMs = 1500;
        (*m_backend)->script(SubmitAction, slow);
        openOn({5}, demoTask("30001"));
        m_screen->submit();
        QTRY_VERIFY(!AlertView::openAlerts().isEmpty());
        m_screen->submit();
        QCOMPARE(AlertView::openAlerts().size(), 1);
        UiTest::tap(UiTest::find<QPushButton>(AlertView::openAlerts().first(), "alertButton0"));
        QTRY_VERIFY(PhotoTest::openSheet() != nullptr);
        QVERIFY(PhotoTest::tapSheetButton("内网"));
        QVERIFY(m_backend->waitForRequest(SubmitAction));
        m_screen->submit();
        m_screen->submitTaskInfo(0, true);
        QVERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(UiTest::waitForHudText("系统繁忙", 10000));
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 1);
        m_screen->submit();
        QTRY_VERIFY(!AlertView::openAlerts().isEmpty());
    }

    // Names stay unique by the clock's second, on the 12-hour clock too; removing and retaking
    // keep the upload list, the records and the files together; a second signature replaces the
    // first.
    void photoNames()
    {
        (*m_backend)
            ->script(SubmitAction, SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "暂停受理"}}));
        openOn({2, 8}, demoTask("30001"));
        takePhoto(0);
        takePhoto(0, Qt::darkGreen);
        m_screen->setClock([] { return Noon.addSecs(-12 * 3600); }); // 02:30:05 the same day
        takePhoto(1, Qt::darkBlue);
        QCOMPARE(m_screen->session().picArr(),
                 QStringList({"20250306023005.jpg", "20250306023005-1.jpg", "20250306023005-2.jpg"}));
        QCOMPARE(filesIn(Paths::documents()),
                 QStringList({"20250306023005-1.jpg", "20250306023005-2.jpg", "20250306023005.jpg"}));

        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::gray));
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::lightGray));
        QCOMPARE(m_screen->session().signImageName(), QStringLiteral("signature20250306023005-1.jpg"));
        QCOMPARE(m_screen->session().picArr().filter("signature"), QStringList({m_screen->session().signImageName()}));
        QCOMPARE(filesIn(Paths::documents()).filter("signature"), QStringList({m_screen->session().signImageName()}));
        auto *advice = qobject_cast<AdviceBackView *>(m_screen->pageForCode(8));
        QCOMPARE(advice->MerchsantSignBtn()->backgroundImage().pixelColor(10, 10), QColor(Qt::lightGray));

        // The only photograph of type 102 removed, the first of 101 retaken.
        auto *page = qobject_cast<PhotographView *>(m_screen->pageForCode(2));
        m_screen->photoOwner()->photoDidRemove(page->photoViews().at(1)->slotButtons().at(0));
        m_screen->photoOwner()->photoDidRetake(page->photoViews().at(0)->slotButtons().at(0),
                                               PhotoTest::picture(QSize(640, 480), Qt::yellow));
        const QStringList left {"20250306023005-1.jpg", "20250306023005.jpg", m_screen->session().signImageName()};
        QCOMPARE(filesIn(Paths::documents()), left);
        QCOMPARE(m_screen->session().picArr(),
                 QStringList({"20250306023005.jpg", "20250306023005-1.jpg", m_screen->session().signImageName()}));
        QCOMPARE(QImage(Paths::documentFile("20250306023005.jpg")).pixelColor(5, 5).red() > 200, true);

        // The type left without a photograph is not sent.
        QVERIFY(submitAs(m_screen, false));
        const QJsonArray sent
            = sentRecord(m_backend->waitForRequest(SubmitAction)).toObject().value("taskpicfeedbackinfos").toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value("documentTypeId").toString(), QStringLiteral("101"));
        QCOMPARE(sent.first().toObject().value("taskpicinfos").toArray().size(), 2);
        // The group names the work order's sub-merchant, whose photographs they are.
        QCOMPARE(demoTask("30001").value("submerId").toString(), QStringLiteral("S70001"));
        QCOMPARE(sent.first().toObject().value("submerId").toString(), QStringLiteral("S70001"));
    }

    // The whole way against the sandbox, the photographs over TLS: the order done, the files gone.
    // A refused registration keeps everything; the next "提交" uploads again without a second
    // record.
    void endToEnd()
    {
        (*m_backend)->clearScript(DocumentAction);
        (*m_backend)
            ->script("personel/getupdatePicInfo",
                     SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "同步暂停"}}));
        QPointer<ViewController> list;
        openPhotographedAndSigned(&list);
        const QStringList files = m_screen->session().picArr();
        QCOMPARE(files.size(), 3);

        QVERIFY(submitAs(m_screen, true, "外网"));
        QVERIFY(UiTest::waitForHudText("同步暂停", 10000));
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        QVERIFY(m_screen->session().isLocked());
        QCOMPARE(filesIn(Paths::documents()), [&] {
            QStringList all = files + QStringList {"Taskidinfo.plist"};
            all.sort();
            return all;
        }());
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE((*m_backend)->kept("taskSubmission").size(), 1);
        QCOMPARE((*m_backend)->uploads().size(), 3);
        QVERIFY((*m_backend)->uploads().first().tls);
        const QString id = m_screen->session().identifierString();
        const QString sign = m_screen->session().signImageName();
        // Again: straight to the network, no second record, the files again under the same uuid.
        (*m_backend)->clearScript("personel/getupdatePicInfo");
        UiTest::tap(m_screen->submitBtn());
        // Tapped again: the sheet now covers the button, and the button would not open a second
        // sheet either.
        QVERIFY(UiTest::tappable(m_screen->submitBtn(), m_screen->submitBtn()->rect().center()).contains("actionSheet"));
        QTest::mouseClick(m_screen->submitBtn(), Qt::LeftButton);
        QVERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(PhotoTest::tapSheetButton("外网"));
        // The screen says the work order went, held until read, then goes back to the list.
        const QString readable = UiTest::checkReadable(TaskPerformController::submittedText(), 400, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QTRY_COMPARE_WITH_TIMEOUT(m_navi->topViewController(), list.data(), 10000);
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 1);
        QCOMPARE((*m_backend)->uploads().size(), 6);
        const QString uuid = "uuid=" + id;
        for (const auto &upload : (*m_backend)->uploads())
            QVERIFY2(upload.query.contains(uuid), qPrintable(upload.query));
        QCOMPARE(filesIn(Paths::documents()), QStringList({"Taskidinfo.plist"}));
        const QJsonObject registration = (*m_backend)->kept("picRegistration").last();
        QCOMPARE(registration.value("pictures").toArray().size(), 2);
        QCOMPARE(registration.value("signatures").toArray().size(), 1);
        const QJsonObject kept = (*m_backend)->kept("taskSubmission").first();
        QCOMPARE(kept.value("taskFeedBackId").toString(), id);
        QCOMPARE(
            kept.value("record").toObject().value("advicefeedbackinfo").toObject().value("merchantSignPic").toString(),
            sign);
        // The order is done on the back end, where the list reads it.
        const QJsonObject detail = m_backend->getJson("taskManage/getTaskInfo?userId=10231&taskId=30001");
        QCOMPARE(detail.value("jsonData").toArray().first().toObject().value("taskState").toString(),
                 QStringLiteral("3"));
    }

    // Once the back end has the record, what it sent stays as sent: a removal, a retake, a new
    // photograph and a new signature are refused with a short text, the fields no longer take
    // input, and "提交" sends the accepted photographs and signature without a second record.
    void lockedAfterAcceptance()
    {
        (*m_backend)->script("uploadProcess.action", SandboxServer::json(QByteArray("{success:false,data:[]}")));
        QPointer<ViewController> list;
        openPhotographedAndSigned(&list);
        const QStringList files = m_screen->session().picArr();
        const QString sign = m_screen->session().signImageName();
        QCOMPARE(files.size(), 3);

        QVERIFY(submitAs(m_screen, true));
        QVERIFY(UiTest::waitForHudText("图片上传失败", 10000));
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        QVERIFY(m_screen->session().isLocked());

        auto *page = qobject_cast<PhotographView *>(m_screen->pageForCode(2));
        PhotoSlot *removed = page->photoViews().at(1)->slotButtons().at(0);
        m_screen->photoOwner()->photoDidRemove(removed);
        QVERIFY(UiTest::waitForHudText(TaskPerformSession::LockedText));
        m_screen->photoOwner()->photoDidRetake(page->photoViews().at(0)->slotButtons().at(0),
                                               PhotoTest::picture(QSize(640, 480), Qt::yellow));
        QCOMPARE(QImage(Paths::documentFile(files.at(0))).pixelColor(5, 5).red() > 200, false);
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::lightGray));
        QCOMPARE(m_screen->session().signImageName(), sign);
        QCOMPARE(m_screen->session().picArr(), files);
        QVERIFY(removed->isFilled());
        // An empty slot asks for nothing, also when its page is in view.
        select(m_screen, int(m_screen->allView().indexOf(page)));
        UiTest::tap(page->photoViews().at(1)->slotButtons().at(1));
        UiTest::waitForTimersDue(100);
        QVERIFY(!PhotoTest::openSheet());
        QCOMPARE(filesIn(Paths::documents()), [&] {
            QStringList all = files + QStringList {"Taskidinfo.plist"};
            all.sort();
            return all;
        }());
        auto *advice = qobject_cast<AdviceBackView *>(m_screen->pageForCode(8));
        QVERIFY(advice->MerchantAdviceTextView()->isReadOnly());
        // A tap on a locked field says why it takes nothing.
        QTRY_VERIFY(!UiTest::hudShowing());
        select(m_screen, int(m_screen->allView().indexOf(advice)));
        UiTest::tap(advice->MerchantAdviceTextView());
        QVERIFY(UiTest::waitForHudText(TaskPerformSession::LockedText));

        (*m_backend)->clearScript("uploadProcess.action");
        select(m_screen, m_screen->segmentedControl()->numberOfSegments() - 1);
        UiTest::tap(m_screen->submitBtn());
        QVERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(PhotoTest::tapSheetButton("内网"));
        QTRY_COMPARE_WITH_TIMEOUT(m_navi->topViewController(), list.data(), 10000);
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 1);
        const QJsonObject registration = (*m_backend)->kept("picRegistration").last();
        QStringList registered;
        for (const char *kind : {"pictures", "signatures"})
            for (const QJsonValue &item : registration.value(kind).toArray())
                registered << item.toObject().value("uploadFileName").toString();
        QCOMPARE(registered, files);
        QCOMPARE(filesIn(Paths::documents()), QStringList({"Taskidinfo.plist"}));
        // The record names what was registered.
        const QJsonObject record = (*m_backend)->kept("taskSubmission").first().value("record").toObject();
        QCOMPARE(record.value("advicefeedbackinfo").toObject().value("merchantSignPic").toString(), sign);
        QStringList named;
        for (const QJsonValue &entry : record.value("taskpicfeedbackinfos").toArray())
            for (const QJsonValue &picture : entry.toObject().value("taskpicinfos").toArray())
                named << picture.toObject().value("filePath").toString();
        QCOMPARE(named, files.mid(0, 2));
    }

    // A record whose answer was lost may be on the back end already: it is locked as an accepted
    // one, and "重新上传" sends it again as it went (是否在现场, the position, the dates, the
    // photographs and the signature it named), never a new reading of the form. Sent an hour
    // later, in the same visit or from a screen opened again (its photographs only in the
    // journal), over the network chosen then.
    void inDoubtResendsTheFirstRecord_data()
    {
        QTest::addColumn<bool>("reopened");
        QTest::newRow("same visit") << false;
        QTest::newRow("opened again") << true;
    }

    void inDoubtResendsTheFirstRecord()
    {
        QFETCH(bool, reopened);
        replayPositions(true);
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        (*m_backend)->script(SubmitAction, dropped);
        openOn({2, 3, 8}, demoTask("30001"));
        QPointer<ViewController> list = m_navi->viewControllers().at(1);
        QTRY_VERIFY(!m_screen->session().gpsLatitude().isNull());
        takePhoto(0);
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::gray));
        const QStringList files = m_screen->session().picArr();
        const QString sign = m_screen->session().signImageName();
        QCOMPARE(files.size(), 2);

        QVERIFY(submitAs(m_screen, true));
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::openAlert(SubmissionEnding::InDoubtTitle), 10000);
        const auto first = (*m_backend)->requestsFor(SubmitAction);
        QCOMPARE(first.size(), 1);
        QVERIFY(first.first().body.contains("\"latitude\":\"39.90872\""));
        QVERIFY(UiTest::tapAlertButton(SubmissionEnding::InDoubtTitle, QStringLiteral("取消")));
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        (*m_backend)->clearScript(SubmitAction);

        if (reopened) {
            m_navi->popViewController(false);
            QTRY_COMPARE(m_navi->topViewController(), list.data());
            for (const QString &name : files)
                QVERIFY2(QFile::exists(Paths::documentFile(name)), qPrintable(name));
            openOn({2, 3, 8}, demoTask("30001"));
            list = m_navi->viewControllers().at(1);
            QVERIFY(m_screen->session().picArr().isEmpty());
        }
        setClock(Noon.addSecs(3600));
        // Nothing of it changes any more.
        QVERIFY(m_screen->session().isLocked());
        auto *advice = qobject_cast<AdviceBackView *>(m_screen->pageForCode(8));
        QVERIFY(advice->MerchantAdviceTextView()->isReadOnly());
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::lightGray));
        QVERIFY(UiTest::waitForHudText(TaskPerformSession::LockedText));
        QCOMPARE(m_screen->session().signImageName(), reopened ? QString() : sign);
        QTRY_VERIFY(!UiTest::hudShowing());

        // "提交" asks only for the network and sends nothing before the user's answer.
        select(m_screen, m_screen->segmentedControl()->numberOfSegments() - 1);
        UiTest::tap(m_screen->submitBtn());
        QVERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(PhotoTest::tapSheetButton("外网"));
        QTRY_VERIFY_WITH_TIMEOUT(UiTest::openAlert(SubmissionEnding::InDoubtTitle), 10000);
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 1);
        QVERIFY(UiTest::tapAlertButton(SubmissionEnding::InDoubtTitle, SubmissionEnding::ResendTitle));
        QTRY_COMPARE_WITH_TIMEOUT(m_navi->topViewController(), list.data(), 10000);

        const auto sent = (*m_backend)->requestsFor(SubmitAction);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).target, sent.at(0).target);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QCOMPARE((*m_backend)->kept("taskSubmission").size(), 1);
        QStringList uploaded;
        for (const auto &upload : (*m_backend)->uploads()) {
            uploaded << upload.fileName;
            QVERIFY(upload.tls);
        }
        QCOMPARE(uploaded, files);
        QCOMPARE(filesIn(Paths::documents()), QStringList({"Taskidinfo.plist"}));
    }

    // No back end to reach (its port closed, its host unknown): the record never left. Nothing is
    // locked and nothing asked, the user reads why, and the next "提交" sends it once.
    void neverSentIsAPlainFailure_data() { TestBackend::unreachableRows(); }

    void neverSentIsAPlainFailure()
    {
        QFETCH(TestBackend::Unreachable, how);
        QPointer<ViewController> list;
        openPhotographedAndSigned(&list);
        QVERIFY(m_backend->makeUnreachable(how));
        const bool submitted = submitAs(m_screen, true);
        const bool said = UiTest::waitForHudText(AnswerEnvelope::notSentText(), 10000);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(submitted);
        QVERIFY(said);
        QTRY_VERIFY(!m_screen->session().isSubmitting());
        QVERIFY(!m_screen->session().isLocked());
        QVERIFY(!m_screen->session().isInDoubt());
        QVERIFY(!UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        auto *advice = qobject_cast<AdviceBackView *>(m_screen->pageForCode(8));
        QVERIFY(!advice->MerchantAdviceTextView()->isReadOnly());
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 0);

        QTRY_VERIFY(!UiTest::hudShowing());
        select(m_screen, m_screen->segmentedControl()->numberOfSegments() - 1);
        QVERIFY(submitAs(m_screen, true));
        QTRY_COMPARE_WITH_TIMEOUT(m_navi->topViewController(), list.data(), 10000);
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 1);
        QCOMPARE((*m_backend)->kept("taskSubmission").size(), 1);
    }

    // Opened again after a kill with the record accepted: locked at once, registered files of an
    // earlier visit deleted, and "提交" sends the journal's files without a record.
    void acceptedRecordSurvivesAKill()
    {
        const QStringList files {"20250306023005.jpg", "signature20250306023005.jpg"};
        for (const QString &name : files)
            QVERIFY(PhotoOwner::storeDocumentJpeg(name, PhotoTest::picture(QSize(64, 48), Qt::darkRed)));
        SubmissionRecord record = SubmissionFixture::leftAt(SubmissionRecord::Stage::Accepted, QString(), "FB-30001", files);
        FileSubmissionJournal journal(FileSubmissionJournal::pathFor(TaskPerformSession::JournalKind, "30001"));
        QVERIFY(journal.write(record));

        QPointer<ViewController> list;
        openOn({2, 8}, demoTask("30001"));
        list = m_navi->viewControllers().at(1);
        QVERIFY(m_screen->session().isLocked());
        auto *advice = qobject_cast<AdviceBackView *>(m_screen->pageForCode(8));
        QVERIFY(advice->MerchantAdviceTextView()->isReadOnly());
        m_screen->getImage(PhotoTest::picture(QSize(600, 300), Qt::lightGray));
        QVERIFY(m_screen->session().signImageName().isEmpty());

        select(m_screen, m_screen->segmentedControl()->numberOfSegments() - 1);
        UiTest::tap(m_screen->submitBtn());
        QVERIFY(AlertView::openAlerts().isEmpty());
        QVERIFY(PhotoTest::tapSheetButton("外网"));
        QTRY_COMPARE_WITH_TIMEOUT(m_navi->topViewController(), list.data(), 10000);
        QCOMPARE((*m_backend)->requestsFor(SubmitAction).size(), 0);
        const QList<SandboxServer::Upload> uploads = (*m_backend)->uploads();
        QCOMPARE(uploads.size(), 2);
        QVERIFY(uploads.first().query.contains("uuid=FB-30001"));
        QCOMPARE(filesIn(Paths::documents()), QStringList());
        QCOMPARE(journal.read().stage, SubmissionRecord::Stage::None);

        // Registered, then killed before the files went: the next opening deletes them.
        for (const QString &name : files)
            QVERIFY(PhotoOwner::storeDocumentJpeg(name, PhotoTest::picture(QSize(64, 48), Qt::darkRed)));
        record.stage = SubmissionRecord::Stage::Registered;
        QVERIFY(journal.write(record));
        openOn({2, 8}, demoTask("30001"));
        QTRY_COMPARE(filesIn(Paths::documents()), QStringList());
        QVERIFY(!m_screen->session().isLocked());
        QCOMPARE(journal.read().stage, SubmissionRecord::Stage::None);
        QCOMPARE((*m_backend)->uploads().size(), 2);
    }

    // The back end has the record but a photograph it names is gone: "提交" says which file, long
    // enough to be read, and sends nothing. Leaving asks nothing: what is left is the journal's.
    void acceptedRecordMissingAPhotograph()
    {
        const QStringList files {"20250306023005.jpg", "20250306023006.jpg"};
        QVERIFY(PhotoOwner::storeDocumentJpeg(files.first(), PhotoTest::picture(QSize(64, 48), Qt::darkRed)));
        const SubmissionRecord record
            = SubmissionFixture::leftAt(SubmissionRecord::Stage::Accepted, QString(), "FB-30001", files);
        FileSubmissionJournal journal(FileSubmissionJournal::pathFor(TaskPerformSession::JournalKind, "30001"));
        QVERIFY(journal.write(record));
        openOn({2, 8}, demoTask("30001"));
        QVERIFY(m_screen->session().isLocked());

        select(m_screen, m_screen->segmentedControl()->numberOfSegments() - 1);
        UiTest::tap(m_screen->submitBtn());
        QVERIFY(PhotoTest::tapSheetButton("内网"));
        // Still there after the half second it used to last, gone at a tap.
        const QString readable = UiTest::checkReadable(QStringLiteral("照片文件已丢失，无法上传：") + files.last(), 500, m_screen);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QCOMPARE((*m_backend)->uploads().size(), 0);
        QCOMPARE(m_navi->topViewController(), m_screen.data());

        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_COMPARE(m_navi->topViewController()->objectName(), QString("list"));
        QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
    }
};

FIELDPAD_TEST_COST(30)
FIELDPAD_TEST_MAIN(TestTaskSubmit)
#include "tst_tasksubmit.moc"

// The temporary work order's screen against the in-process back end: the two first answers in
// either order with the overlay waiting for both, empty lists, the merchant-number rule and a
// typed number's lookup, the sub-branch to terminal cascade, the keyboard, the pages and the
// remark check, the photo page's document types and info type failing without closing anything,
// and the submission's network sheet, its single POST and the return without photographs.
#include "ActionSheet.h"
#include "AlertView.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "ImagePicker.h"
#include "KeyboardLift.h"
#include "MerPhotoView.h"
#include "Paths.h"
#include "PhotoSlot.h"
#include "PhotoTestSupport.h"
#include "PhotoView.h"
#include "PhotoViewController.h"
#include "ProgressHud.h"
#include "SegmentedControl.h"
#include "SubmissionScreenTest.h"
#include "SuccessMessage.h"
#include "TemporaryTaskDemo.h"
#include "TemporaryTaskForm.h"
#include "TemporaryTaskPhotos.h"
#include "TestMain.h"
#include "UnsavedWork.h"
#include "WorkOrderTests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGeoPositionInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace WorkOrderTests;
using UiTest::tapAlertButton;

using namespace WorkOrderAnswers;

namespace {

const QJsonArray TwoSubbranches {
    QJsonObject {{"sumberName", "中关村店"},
                 {"sumberId", "S1"},
                 {"submerchantno", "8981001"},
                 {"sumberadress", "中关村大街27号"},
                 {"terminalList", QJsonArray {lookupTerminal("T101", "A8"), lookupTerminal("T102", "S90")}}},
    QJsonObject {{"sumberName", "知春路店"},
                 {"sumberId", "S2"},
                 {"submerchantno", "8981002"},
                 {"sumberadress", "知春路49号"},
                 {"terminalList", QJsonArray {lookupTerminal("T201", "ME31")}}}};

const QJsonArray Types {QJsonObject {{"typeName", "巡检"}, {"id", "21"}, {"branchTaskTypeId", "1121"}},
                        QJsonObject {{"typeName", "维修"}, {"id", "22"}, {"branchTaskTypeId", "1122"}}};

SandboxServer::ScriptedAnswer delayed(SandboxServer::ScriptedAnswer answer, int delayMs)
{
    answer.delayMs = delayMs;
    return answer;
}

const SandboxServer::ScriptedAnswer InfoType = infoTypeAnswer();

const QVariantMap Storefront {{"documentTypeId", "401"}, {"documentTypeName", "门头照"}, {"branchDocumentTypeId", "B401"}};
const QVariantMap Counter {{"documentTypeId", "402"}, {"documentTypeName", "收银台照"}, {"branchDocumentTypeId", "B402"}};

// The photo page's answer with both document types.
const SandboxServer::ScriptedAnswer TwoDocumentTypes = SandboxServer::json(SandboxServer::envelope(
    1, "查询成功", QJsonArray {QJsonObject::fromVariantMap(Storefront), QJsonObject::fromVariantMap(Counter)}));

} // namespace

class TestCreateTemporaryTask : public SubmissionScreenTest
{
    Q_OBJECT

    // The two answers the screen asks for as it opens: the merchant's lookup and the types.
    void scriptFirstAnswers(const SandboxServer::ScriptedAnswer &merchant, const SandboxServer::ScriptedAnswer &types)
    {
        (*m_backend)->script("businessManage/getMerchantInfo", merchant);
        (*m_backend)->script("taskManage/getOccasionalTaskType", types);
    }

    void scriptFirstAnswers()
    {
        scriptFirstAnswers(merchantLookupAnswer({lookupMerchant("北京华联便利店", TwoSubbranches)}), taskTypesAnswer(Types));
    }

    CreateTemporaryTaskViewController *open(const QString &merchantNo = "898110054110001")
    {
        return openTemporaryTask(merchantNo, "M1");
    }

    CreateTemporaryTaskViewController *openLoaded()
    {
        scriptFirstAnswers();
        CreateTemporaryTaskViewController *screen = open();
        if (screen && !QTest::qWaitFor([screen] { return screen->isLoaded(); }, 5000))
            return nullptr;
        return screen;
    }

    static DIYSelectView *openList(CreateTemporaryTaskViewController *screen, DIYSelectField *field,
                                   const QString &name)
    {
        return TemporaryTaskDemo::openList(screen, field, name);
    }

    // "提交" once the overlay has gone, the on-site question and the network answered: the work
    // order as it went to the back end, or none.
    std::optional<SandboxServer::RecordedRequest> sendWorkOrder(CreateTemporaryTaskViewController *screen,
                                                                const QString &onSite, const QString &network)
    {
        if (!QTest::qWaitFor([screen] { return !UiTest::hudShowing(screen); }, 5000))
            return std::nullopt;
        UiTest::tap(screen->submitBtn());
        if (!tapAlertButton("是否在现场", onSite)
            || !QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; }, 5000)
            || !PhotoTest::tapSheetButton(network))
            return std::nullopt;
        return m_backend->waitForRequest("taskManage/temporaryTask");
    }

    // The rows of a flat list that show the check image.
    static QList<int> checkedRows(DIYSelectView *list)
    {
        QList<int> rows;
        QAbstractItemModel *model = list && list->tableView() ? list->tableView()->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->index(row, 0).data(DIYSelectView::CheckedRole).toBool())
                rows << row;
        return rows;
    }

    static void toPhotoPage(CreateTemporaryTaskViewController *screen)
    {
        UiTest::tap(screen->submitBtn());
    }

    static void writeRemark(CreateTemporaryTaskViewController *screen, const QString &text)
    {
        screen->form()->taskRemarkTextView()->setPlainText(text);
    }

    bool takePhoto(CreateTemporaryTaskViewController *screen, int strip)
    {
        return TemporaryTaskDemo::takePhoto(screen, strip, *m_camera,
                                            PhotoTest::picture(QSize(640, 480), QColor(200, 80, 60)));
    }

private Q_SLOTS:
    // The merchant detail's segue reaches the screen with the two values; the number is the
    // first lookup's and the merchant-number row's.
    void openedByTheMerchantDetailsSegue()
    {
        scriptFirstAnswers();
        CreateTemporaryTaskViewController *screen = open("898110054110001");
        QVERIFY(screen);
        QCOMPARE(screen->merchantNo(), QStringLiteral("898110054110001"));
        QCOMPARE(screen->merchantId(), QStringLiteral("M1"));
        const auto lookup = m_backend->waitForRequest("businessManage/getMerchantInfo");
        QVERIFY(lookup);
        QCOMPARE(lookup->query, QStringLiteral("orgId=1100&userId=10231&merchantNo=898110054110001&orgCode=1100&"));
        const auto types = m_backend->waitForRequest("taskManage/getOccasionalTaskType");
        QVERIFY(types);
        QCOMPARE(types->query, QStringLiteral("orgId=1100&userId=10231&orgCode=1100&"));
        QCOMPARE(screen->form()->merchantCodeSelectField()->title(), QStringLiteral("898110054110001"));
    }

    // Whichever first answer comes first, the overlay waits for the second and then shows the
    // later text, or a failure's whatever came after it; the form shows what arrived.
    void firstAnswersInEitherOrder_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("merchant");
        QTest::addColumn<SandboxServer::ScriptedAnswer>("types");
        QTest::addColumn<QString>("firstIn"); // the action answered first
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("merchantShown");
        QTest::addColumn<bool>("typesShown");

        const auto found = merchantLookupAnswer({lookupMerchant("北京华联便利店", TwoSubbranches)});
        QTest::newRow("merchant first") << found << taskTypesAnswer(Types, 400) << "businessManage/getMerchantInfo"
                                        << "类型查询成功" << true << true;
        QTest::newRow("types first") << delayed(found, 400) << taskTypesAnswer(Types)
                                     << "taskManage/getOccasionalTaskType"
                                     << "商户查询成功" << true << true;
        QTest::newRow("merchant fails first, types later")
            << SandboxServer::errorPage(500) << taskTypesAnswer(Types, 400) << "businessManage/getMerchantInfo"
            << "请求出错" << false << true;
        QTest::newRow("types fail after the merchant")
            << found << delayed(SandboxServer::errorPage(500), 400) << "businessManage/getMerchantInfo"
            << "请求出错" << true << false;
        QTest::newRow("merchant refused after the types")
            << delayed(SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "未查询到该商户信息"}}), 400)
            << taskTypesAnswer(Types) << "taskManage/getOccasionalTaskType"
            << "未查询到该商户信息" << false << true;
    }

    void firstAnswersInEitherOrder()
    {
        QFETCH(SandboxServer::ScriptedAnswer, merchant);
        QFETCH(SandboxServer::ScriptedAnswer, types);
        QFETCH(QString, firstIn);
        QFETCH(QString, text);
        QFETCH(bool, merchantShown);
        QFETCH(bool, typesShown);
        scriptFirstAnswers(merchant, types);
        QElapsedTimer clock;
        clock.start();
        CreateTemporaryTaskViewController *screen = open();
        QVERIFY(screen);

        // One answer in: the overlay still turns and says that it loads, whatever that answer was
        // (a spinner never carries a success's word).
        QVERIFY(m_backend->waitForRequest(firstIn));
        QTRY_COMPARE(screen->firstAnswersIn(), 1);
        QVERIFY(UiTest::hudShowing(screen));
        QCOMPARE(screen->waitHud()->mode(), ProgressHud::Mode::Indeterminate);
        QCOMPARE(screen->waitHud()->labelText(), QStringLiteral("正在加载中"));

        QVERIFY(UiTest::waitForHudText(text, 5000, screen));
        QVERIFY(screen->isLoaded());
        const QString late = UiTest::checkDelay(clock, qRound(OutcomeText::MinimumSeconds * 1000),
                                                [screen] { return !UiTest::hudShowing(screen); });
        QVERIFY2(late.isEmpty(), qPrintable(late));

        TemporaryTaskForm *form = screen->form();
        QCOMPARE(form->merchantNameTextField()->text(), merchantShown ? QStringLiteral("北京华联便利店") : QString());
        QCOMPARE(form->contactPersonTextField()->text(), merchantShown ? QStringLiteral("周建国") : QString());
        QCOMPARE(form->merchantPhoneTextField()->text(), QString()); // null "mobtel"
        QCOMPARE(form->subbranchNameSelectField()->title(), merchantShown ? QStringLiteral("中关村店") : QString());
        QCOMPARE(form->subbranchAddressTextField()->text(), merchantShown ? QStringLiteral("中关村大街27号") : QString());
        QCOMPARE(form->terminalCodeSelectField()->title(), merchantShown ? QStringLiteral("") : QString());
        QCOMPARE(form->businessTypeSelectField()->title(), typesShown ? QStringLiteral("巡检") : QString());
        QCOMPARE(form->urgencyDegreeSelectField()->title(), QStringLiteral("一般"));
        QCOMPARE(form->appointSelectField()->title(), QStringLiteral("自己"));
        QCOMPARE(form->merchantCodeSelectField()->title(), QStringLiteral("898110054110001"));
        QCOMPARE(m_navigation->topViewController(), screen);
    }

    // Business types that did not come are asked for again by a tap on their field.
    void businessTypesAskedAgain()
    {
        (*m_backend)
            ->script("businessManage/getMerchantInfo",
                     merchantLookupAnswer({lookupMerchant("北京华联便利店", TwoSubbranches)}));
        (*m_backend)->script("taskManage/getOccasionalTaskType", SandboxServer::errorPage(500));
        CreateTemporaryTaskViewController *screen = open();
        QVERIFY(screen);
        QVERIFY(UiTest::waitForHudText("请求出错", 5000, screen));
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        QVERIFY(m_backend->waitForRequest("taskManage/getOccasionalTaskType"));

        (*m_backend)->script("taskManage/getOccasionalTaskType", taskTypesAnswer(Types));
        TemporaryTaskForm *form = screen->form();
        DIYSelectView *list = openList(screen, form->businessTypeSelectField(), "businessTypeSelectView");
        QVERIFY(list);
        QVERIFY(m_backend->waitForRequest("taskManage/getOccasionalTaskType"));
        QTRY_COMPARE(list->dataArr(), QStringList({"巡检", "维修"}));
        QCOMPARE(form->businessTypeSelectField()->title(), QStringLiteral("巡检"));
        QVERIFY(UiTest::chooseRow(list, 1));
        QCOMPARE(form->businessTypeSelectField()->title(), QStringLiteral("维修"));
        // With types there, the field only opens its list.
        openList(screen, form->businessTypeSelectField(), "businessTypeSelectView");
        QVERIFY(!m_backend->waitForRequest("taskManage/getOccasionalTaskType", 200));
    }

    // Types are told apart by their names only: of two types that share a name, the later one's
    // ids go out, whichever row was chosen.
    void businessTypesOfOneName()
    {
        scriptFirstAnswers();
        (*m_backend)
            ->script("taskManage/getOccasionalTaskType",
                     taskTypesAnswer({QJsonObject {{"typeName", "巡检"}, {"id", "21"}, {"branchTaskTypeId", "1121"}},
                                      QJsonObject {{"typeName", "维修"}, {"id", "22"}, {"branchTaskTypeId", "1122"}},
                                      QJsonObject {{"typeName", "巡检"}, {"id", "23"}, {"branchTaskTypeId", "1123"}}}));
        CreateTemporaryTaskViewController *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->isLoaded());
        TemporaryTaskForm *form = screen->form();
        DIYSelectView *list = openList(screen, form->businessTypeSelectField(), "businessTypeSelectView");
        QVERIFY(list);
        QCOMPARE(list->dataArr(), QStringList({"巡检", "维修", "巡检"}));
        for (int row : {0, 2}) {
            if (row > 0)
                list = openList(screen, form->businessTypeSelectField(), "businessTypeSelectView");
            QVERIFY(UiTest::chooseRow(list, row));
            const QVariantMap body = screen->getAllInfo(false);
            QCOMPARE(body.value("typeName").toString(), QStringLiteral("巡检"));
            QCOMPARE(body.value("branchTypeId").toString(), QStringLiteral("1123"));
        }
    }

    // The chosen type's ids go to the photo template request too.
    void businessTypeIdsAskTheTemplates()
    {
        (*m_backend)
            ->script("businessManage/getMerchantInfo",
                     merchantLookupAnswer({lookupMerchant("北京华联便利店", TwoSubbranches)}));
        (*m_backend)
            ->script("taskManage/getOccasionalTaskType",
                     taskTypesAnswer({Types.at(0),
                                      QJsonObject {{"typeName", "巡检"}, {"id", "23"}, {"branchTaskTypeId", 1123}},
                                      Types.at(1)}));
        CreateTemporaryTaskViewController *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(screen->isLoaded());
        (*m_backend)->script("taskManage/getTaskTempDocument", TwoDocumentTypes);
        TemporaryTaskForm *form = screen->form();
        QVERIFY(UiTest::chooseRow(openList(screen, form->businessTypeSelectField(), "businessTypeSelectView"), 1));
        QCOMPARE(form->businessTypeSelectField()->title(), QStringLiteral("巡检"));
        QCOMPARE(form->taskTypeId(), QStringLiteral("23"));
        QCOMPARE(form->values().branchTypeId, std::optional<QVariant>(QVariant(1123.0)));
        toPhotoPage(screen);
        const auto types = m_backend->waitForRequest("taskManage/getTaskTempDocument");
        QVERIFY(types);
        QCOMPARE(types->query, QStringLiteral("userId=10231&orgId=1100&orgCode=1100&taskTypeId=23&branchTaskTypeId=1123&"));
    }

    // The form hands over its values and shows values handed to it, choosing among the types,
    // sub-branches and terminals the answers brought by their records.
    void formValuesRoundTrip()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        TemporaryTaskForm *form = screen->form();
        const TemporaryTaskInfo::Form opened = form->values();
        QCOMPARE(opened.typeName, QStringLiteral("巡检"));
        QCOMPARE(opened.branchTypeId, std::optional<QVariant>(QVariant("1121")));
        QCOMPARE(opened.subbranch.value("sumberId"), QVariant("S1"));
        QVERIFY(opened.terminal.isEmpty());

        TemporaryTaskInfo::Form chosen = opened;
        chosen.typeName = "维修";
        chosen.branchTypeId = QVariant("1122");
        chosen.urgency = TemporaryTaskInfo::Urgent;
        chosen.contactPerson = "王芳";
        chosen.contactTel = "13811012345";
        chosen.remark = "收银台机具无法联网";
        chosen.subbranch = TwoSubbranches.at(1).toObject().toVariantMap();
        chosen.terminal = lookupTerminal("T201", "ME31").toVariantMap();
        form->setValues(chosen);
        QVERIFY(form->values() == chosen);
        QCOMPARE(form->businessTypeSelectField()->title(), QStringLiteral("维修"));
        QCOMPARE(form->taskTypeId(), QStringLiteral("22"));
        QCOMPARE(form->subbranchNameSelectField()->title(), QStringLiteral("知春路店"));
        QCOMPARE(form->subbranchAddressTextField()->text(), QStringLiteral("知春路49号"));
        QCOMPARE(form->terminalCodeSelectField()->title(), QStringLiteral("T201"));

        form->setValues(opened);
        QVERIFY(form->values() == opened);
        // A type the answer did not bring chooses none.
        TemporaryTaskInfo::Form unknown = opened;
        unknown.branchTypeId = QVariant("9999");
        form->setValues(unknown);
        QCOMPARE(form->values().branchTypeId, std::optional<QVariant>());
        QCOMPARE(form->businessTypeSelectField()->title(), QString());
    }

    // A status-1 answer with an empty list leaves that part of the form empty, says the answer's
    // text, and its choice list opens empty.
    void emptyLists_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("merchant");
        QTest::addColumn<SandboxServer::ScriptedAnswer>("types");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("merchantName");
        QTest::addColumn<QString>("businessType");

        QTest::newRow("no merchant") << merchantLookupAnswer({}, "无此商户") << taskTypesAnswer(Types, 300)
                                     << "无此商户"
                                     << ""
                                     << "巡检";
        QTest::newRow("merchant without sub-branches")
            << merchantLookupAnswer({lookupMerchant("鲜果时光", {})}) << taskTypesAnswer(Types, 300) << "类型查询成功"
            << "鲜果时光"
            << "巡检";
        QTest::newRow("no business types")
            << merchantLookupAnswer({lookupMerchant("鲜果时光", TwoSubbranches)}, "商户查询成功", 300)
            << taskTypesAnswer({}) << "商户查询成功"
            << "鲜果时光"
            << "";
    }

    void emptyLists()
    {
        QFETCH(SandboxServer::ScriptedAnswer, merchant);
        QFETCH(SandboxServer::ScriptedAnswer, types);
        QFETCH(QString, text);
        QFETCH(QString, merchantName);
        QFETCH(QString, businessType);
        scriptFirstAnswers(merchant, types);
        CreateTemporaryTaskViewController *screen = open();
        QVERIFY(screen);
        QVERIFY(UiTest::waitForHudText(text, 5000, screen));
        QTRY_VERIFY(!UiTest::hudShowing(screen));

        TemporaryTaskForm *form = screen->form();
        QCOMPARE(form->merchantNameTextField()->text(), merchantName);
        QCOMPARE(form->businessTypeSelectField()->title(), businessType);
        if (form->sumberNameArr().isEmpty()) {
            QVERIFY(form->subbranchNameSelectField()->title().isEmpty());
            QVERIFY(form->subbranchAddressTextField()->text().isEmpty());
            DIYSelectView *list = openList(screen, form->subbranchNameSelectField(), "subbranchNameSelectView");
            QVERIFY(list);
            QVERIFY(list->dataArr().isEmpty());
            UiTest::tapAt(list, QPoint(5, 5));
            QTRY_VERIFY(!list->isVisible());
            list = openList(screen, form->terminalCodeSelectField(), "terminalCodeSelectView");
            QVERIFY(list && list->dataArr().isEmpty());
            UiTest::tapAt(list, QPoint(5, 5));
            // What would be sent holds no sub-branch or terminal.
            const QVariantMap body = screen->getAllInfo(false);
            QCOMPARE(body.value("sumberName").toString(), QString());
            QVERIFY(!body.contains("sumberId"));
            QCOMPARE(body.value("terStr").toString(), QString());
        }
        if (businessType.isEmpty()) {
            DIYSelectView *list = openList(screen, form->businessTypeSelectField(), "businessTypeSelectView");
            QVERIFY(list && list->dataArr().isEmpty());
            UiTest::tapAt(list, QPoint(5, 5));
            QVERIFY(!screen->getAllInfo(false).contains("branchTypeId"));
        }
    }

    // A typed number is looked up only when it is letters and digits; the form then shows the
    // new merchant and the terminal list its rows again. A refused number changes nothing.
    void typedMerchantNumber()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        TemporaryTaskForm *form = screen->form();
        // The terminal list opened once, then left.
        DIYSelectView *terminals = openList(screen, form->terminalCodeSelectField(), "terminalCodeSelectView");
        QVERIFY(terminals);
        UiTest::tapAt(terminals, QPoint(5, 5));
        m_backend->clearRequests();

        for (const QString &typed : {QStringLiteral("12&orgId=9"), QStringLiteral(""), QStringLiteral("商户 1")}) {
            UiTest::tap(form->merchantCodeSelectField());
            AlertView *alert = UiTest::openAlert("请输入商户编号");
            QVERIFY(alert);
            QCOMPARE(alert->tag(), 500);
            alert->textField(0)->setText(typed);
            QVERIFY(tapAlertButton("请输入商户编号", "确定"));
            QVERIFY(UiTest::waitForHudText(CreateTemporaryTaskViewController::NumberRuleText, 5000, screen));
        }
        QVERIFY(!m_backend->waitForRequest("businessManage/getMerchantInfo", 300));

        // Refused by the back end: everything stays.
        (*m_backend)->script("businessManage/getMerchantInfo",
                             SandboxServer::json(QJsonObject {{"status", 0}, {"statusInfo", "未查询到该商户信息"}}));
        UiTest::tap(form->merchantCodeSelectField());
        UiTest::openAlert("请输入商户编号")->textField(0)->setText("898110099990009");
        QVERIFY(tapAlertButton("请输入商户编号", "确定"));
        QVERIFY(m_backend->waitForRequest("businessManage/getMerchantInfo"));
        QVERIFY(UiTest::waitForHudText("未查询到该商户信息", 5000, screen));
        QCOMPARE(screen->merchantNo(), QStringLiteral("898110054110001"));
        QCOMPARE(form->merchantNameTextField()->text(), QStringLiteral("北京华联便利店"));

        // Found: the new merchant, its number, its first sub-branch; the terminal list in rows.
        const QJsonArray other {QJsonObject {{"sumberName", "望京店"},
                                             {"sumberId", "S9"},
                                             {"submerchantno", "8989"},
                                             {"sumberadress", "望京街9号"},
                                             {"terminalList", QJsonArray {lookupTerminal("T901", "S90")}}}};
        (*m_backend)->script("businessManage/getMerchantInfo", merchantLookupAnswer({lookupMerchant("京味轩", other)}));
        UiTest::tap(form->merchantCodeSelectField());
        UiTest::openAlert("请输入商户编号")->textField(0)->setText(" BJ2024a01 ");
        QVERIFY(tapAlertButton("请输入商户编号", "确定"));
        const auto lookup = m_backend->waitForRequest("businessManage/getMerchantInfo");
        QVERIFY(lookup);
        QCOMPARE(lookup->queryValue("merchantNo"), QStringLiteral("BJ2024a01"));
        QVERIFY(UiTest::waitForHudText("商户查询成功", 5000, screen));
        QCOMPARE(screen->merchantNo(), QStringLiteral("BJ2024a01"));
        QCOMPARE(form->merchantCodeSelectField()->title(), QStringLiteral("BJ2024a01"));
        QCOMPARE(form->merchantNameTextField()->text(), QStringLiteral("京味轩"));
        QCOMPARE(form->subbranchNameSelectField()->title(), QStringLiteral("望京店"));
        QCOMPARE(form->subbranchAddressTextField()->text(), QStringLiteral("望京街9号"));
        QCOMPARE(terminals->dataArr(), QStringList {"终端编号:T901 终端型号:S90"});
        QCOMPARE(form->terminalCodeSelectField()->title(), QStringLiteral(""));

        // No answer: "请求出错", and the merchant stays.
        (*m_backend)->script("businessManage/getMerchantInfo", SandboxServer::errorPage(502));
        UiTest::tap(form->merchantCodeSelectField());
        UiTest::openAlert("请输入商户编号")->textField(0)->setText("123");
        QVERIFY(tapAlertButton("请输入商户编号", "确定"));
        QVERIFY(m_backend->waitForRequest("businessManage/getMerchantInfo"));
        QVERIFY(UiTest::waitForHudText("请求出错", 5000, screen));
        QCOMPARE(form->merchantNameTextField()->text(), QStringLiteral("京味轩"));

        // Cancel asks nothing.
        m_backend->clearRequests();
        UiTest::tap(form->merchantCodeSelectField());
        UiTest::openAlert("请输入商户编号")->textField(0)->setText("456");
        QVERIFY(tapAlertButton("请输入商户编号", "取消"));
        QVERIFY(!m_backend->waitForRequest("businessManage/getMerchantInfo", 300));
    }

    // The second sub-branch brings its address and its terminals; a terminal shows its number
    // and goes with its id; the other lists set their titles.
    void subbranchAndTerminal()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        TemporaryTaskForm *form = screen->form();
        DIYSelectView *terminals = openList(screen, form->terminalCodeSelectField(), "terminalCodeSelectView");
        QVERIFY(terminals);
        QCOMPARE(terminals->dataArr(), QStringList({"终端编号:T101 终端型号:A8", "终端编号:T102 终端型号:S90"}));
        QVERIFY(UiTest::chooseRow(terminals, 1));
        QCOMPARE(form->terminalCodeSelectField()->title(), QStringLiteral("T102"));

        DIYSelectView *subbranches = openList(screen, form->subbranchNameSelectField(), "subbranchNameSelectView");
        QVERIFY(subbranches);
        QVERIFY(UiTest::chooseRow(subbranches, 1));
        QCOMPARE(form->subbranchNameSelectField()->title(), QStringLiteral("知春路店"));
        QCOMPARE(form->subbranchAddressTextField()->text(), QStringLiteral("知春路49号"));
        QCOMPARE(form->terminalCodeSelectField()->title(), QStringLiteral(""));
        QCOMPARE(screen->getAllInfo(false).value("terStr").toString(), QString());
        QCOMPARE(terminals->dataArr(), QStringList {"终端编号:T201 终端型号:ME31"});

        // The new sub-branch's terminals: none checked while none is chosen.
        QCOMPARE(openList(screen, form->terminalCodeSelectField(), "terminalCodeSelectView"), terminals);
        QCOMPARE(checkedRows(terminals), QList<int>());
        QVERIFY(UiTest::chooseRow(terminals, 0));
        QVERIFY(UiTest::chooseRow(openList(screen, form->businessTypeSelectField(), "businessTypeSelectView"), 1));
        QVERIFY(UiTest::chooseRow(openList(screen, form->urgencyDegreeSelectField(), "urgencyDegreeSelectView"), 1));
        QVERIFY(UiTest::chooseRow(openList(screen, form->appointSelectField(), "appointSelectView"), 1));
        QCOMPARE(form->appointSelectField()->title(), QStringLiteral("其他人"));

        const QVariantMap body = screen->getAllInfo(false);
        QCOMPARE(body.value("terStr").toString(), QStringLiteral("IT201;T201"));
        QCOMPARE(body.value("sumberName").toString(), QStringLiteral("8981002-知春路店"));
        QCOMPARE(body.value("sumberId").toString(), QStringLiteral("S2"));
        QCOMPARE(body.value("sumberAddress").toString(), QStringLiteral("知春路49号"));
        QCOMPARE(body.value("typeName").toString(), QStringLiteral("维修"));
        QCOMPARE(body.value("branchTypeId").toString(), QStringLiteral("1122"));
        QCOMPARE(body.value("isExpress").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("merchantId").toString(), QStringLiteral("M1"));
        QVERIFY(!body.contains("appoint"));

        // A list closed by the backdrop only turns the arrow back.
        openList(screen, form->subbranchNameSelectField(), "subbranchNameSelectView");
        UiTest::tapAt(subbranches, QPoint(5, 5));
        QTRY_VERIFY(!subbranches->isVisible());
        QCOMPARE(form->subbranchNameSelectField()->title(), QStringLiteral("知春路店"));
    }

    // Each list checks the entry its field shows (the terminal list nothing while its field is
    // empty), and a choice of any row sets the field, the first one after another too.
    void choiceListsFollowTheirFields_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("listName");
        QTest::addColumn<int>("checked"); // at first; -1 none
        QTest::addColumn<QStringList>("titles"); // after row 1, then after row 0

        QTest::newRow("business type") << "businessTypeSelectField" << "businessTypeSelectView" << 0
                                       << QStringList {"维修", "巡检"};
        QTest::newRow("urgency") << "urgencyDegreeSelectField" << "urgencyDegreeSelectView" << 0
                                 << QStringList {"紧急", "一般"};
        QTest::newRow("sub-branch") << "subbranchNameSelectField" << "subbranchNameSelectView" << 0
                                    << QStringList {"知春路店", "中关村店"};
        QTest::newRow("terminal") << "terminalCodeSelectField" << "terminalCodeSelectView" << -1
                                  << QStringList {"T102", "T101"};
        QTest::newRow("assignee") << "appointSelectField" << "appointSelectView" << 0 << QStringList {"其他人", "自己"};
    }

    void choiceListsFollowTheirFields()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, listName);
        QFETCH(int, checked);
        QFETCH(QStringList, titles);
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        auto *field = UiTest::find<DIYSelectField>(screen->form(), fieldName);
        QVERIFY(field);
        DIYSelectView *list = openList(screen, field, listName);
        QVERIFY(list);
        QCOMPARE(checkedRows(list), checked < 0 ? QList<int>() : QList<int> {checked});
        QVERIFY(UiTest::chooseRow(list, 1));
        QCOMPARE(field->title(), titles.at(0));
        QCOMPARE(openList(screen, field, listName), list);
        QCOMPARE(checkedRows(list), QList<int> {1});
        QVERIFY(UiTest::chooseRow(list, 0));
        QCOMPARE(field->title(), titles.at(1));
        QCOMPARE(openList(screen, field, listName), list);
        QCOMPARE(checkedRows(list), QList<int> {0});
    }

    // The field being edited stays above the keyboard, also after a visit to the photo viewer;
    // the remark first scrolls the form to its end.
    void keyboard()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowActive(Window::instance()));
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        TemporaryTaskForm *form = screen->form();
        QScrollArea *scroll = screen->backScrollView();
        QLineEdit *phone = form->merchantPhoneTextField();
        scroll->ensureWidgetVisible(phone, 0, 0);
        // Low on the screen, as a user scrolls to it.
        scroll->verticalScrollBar()->setValue(phone->y() - scroll->height() + phone->height() + 10);
        UiTest::tap(phone);
        QVERIFY(phone->hasFocus());
        const int keyboardHeight = 400;
        const int bottom = phone->mapTo(screen, QPoint(0, phone->height())).y();
        const int overlap = bottom - (screen->height() - keyboardHeight);
        QVERIFY(overlap > 0);
        screen->keyboardLift()->keyboardDidShow(keyboardHeight);
        QTRY_COMPARE(screen->y(), -overlap);
        QTest::keyClick(phone, Qt::Key_Return);
        QVERIFY(!phone->hasFocus());
        QCOMPARE(screen->y(), 0);

        // The remark: the form at its end, the screen up by the scroll view's overlap; a line
        // break ends editing and is not kept.
        QPlainTextEdit *remark = form->taskRemarkTextView();
        scroll->verticalScrollBar()->setValue(0);
        remark->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(remark->hasFocus());
        QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        const int scrollBottom = scroll->geometry().bottom() + 1;
        screen->keyboardLift()->keyboardDidShow(keyboardHeight);
        QTRY_COMPARE(screen->y(), -(scrollBottom - (screen->height() - keyboardHeight)));
        UiTest::type(remark, "机具");
        QTest::keyClick(remark, Qt::Key_Return);
        QVERIFY(!remark->hasFocus());
        QCOMPARE(remark->toPlainText(), QStringLiteral("机具"));
        QCOMPARE(screen->y(), 0);

        // Away and back (a pushed screen, as the photo viewer is): the keyboard is followed again.
        m_navigation->pushViewController(new ViewController, false);
        m_navigation->popViewController(false);
        QTRY_COMPARE(m_navigation->topViewController(), screen);
        scroll->verticalScrollBar()->setValue(phone->y() - scroll->height() + phone->height() + 10);
        UiTest::tap(phone);
        QTRY_VERIFY(phone->hasFocus());
        screen->keyboardLift()->keyboardDidShow(keyboardHeight);
        QTRY_VERIFY(screen->y() < 0);
    }

    // "下一步" shows the photo page and asks for its document types of the chosen business type
    // once; "提交" without a remark says so and sends nothing.
    void pagesAndTheRemark()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument",
                             SandboxServer::json(SandboxServer::envelope(1, "查询成功", QJsonArray {QJsonObject::fromVariantMap(Storefront)})));
        (*m_backend)->script("taskManage/getDocumentHostType",
                             SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", "查询成功"},
                                                              {"questionlist", QJsonArray {QJsonObject {{"name", "临时工单照片"}, {"value", 6}}}}}));
        QCOMPARE(screen->submitBtn()->text(), QStringLiteral("下一步"));
        QVERIFY(UiTest::chooseRow(openList(screen, screen->form()->businessTypeSelectField(), "businessTypeSelectView"), 1));
        toPhotoPage(screen);
        QCOMPARE(screen->segmentButton()->selectedSegmentIndex(), 1);
        QCOMPARE(screen->submitBtn()->text(), QStringLiteral("提交"));
        QVERIFY(screen->photoView()->isVisible());
        QVERIFY(!screen->backScrollView()->isVisible());
        const auto types = m_backend->waitForRequest("taskManage/getTaskTempDocument");
        QVERIFY(types);
        QCOMPARE(types->query,
                 QStringLiteral("userId=10231&orgId=1100&orgCode=1100&taskTypeId=22&branchTaskTypeId=1122&"));
        QTRY_COMPARE(screen->photoView()->photoViews().size(), 1);
        // The info type waits for a tap on a slot.
        QVERIFY(!m_backend->waitForRequest("taskManage/getDocumentHostType", 200));

        // Back to the form and again to the photos: nothing is asked again.
        UiTest::tapAt(screen->segmentButton(), screen->segmentButton()->segmentRect(0).center());
        QCOMPARE(screen->submitBtn()->text(), QStringLiteral("下一步"));
        QVERIFY(screen->backScrollView()->isVisible());
        UiTest::tapAt(screen->segmentButton(), screen->segmentButton()->segmentRect(1).center());
        QVERIFY(!m_backend->waitForRequest("taskManage/getTaskTempDocument", 300));

        writeRemark(screen, "   ");
        UiTest::tap(screen->submitBtn());
        QVERIFY(UiTest::waitForHudText("工单备注不能为空", 5000, screen));
        QVERIFY(!UiTest::openAlert("是否在现场"));
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        QVERIFY(!m_backend->waitForRequest("taskManage/temporaryTask", 200));
    }

    // The document types failing (no answer, a refusal) leave the screen where it is with
    // "请求出错" or the refusal; a tap on the page's note asks again. Status -1 runs the expired
    // sign-in.
    void documentTypesFailing_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("no answer") << SandboxServer::errorPage(500) << "请求出错";
        QTest::newRow("refused") << SandboxServer::json(SandboxServer::envelope(0, "业务类型有误")) << "业务类型有误";
    }

    void documentTypesFailing()
    {
        QFETCH(SandboxServer::ScriptedAnswer, failure);
        QFETCH(QString, text);
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument", failure);
        (*m_backend)->script("taskManage/getDocumentHostType", InfoType);
        toPhotoPage(screen);
        QVERIFY(UiTest::waitForHudText(text, 5000, screen));
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        QCOMPARE(m_navigation->topViewController(), screen);
        QPushButton *note = screen->photos()->note();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), TemporaryTaskPhotos::LoadFailedNote);

        // Another business type chosen meanwhile: the second try asks for its document types.
        UiTest::tapAt(screen->segmentButton(), screen->segmentButton()->segmentRect(0).center());
        QVERIFY(UiTest::chooseRow(openList(screen, screen->form()->businessTypeSelectField(), "businessTypeSelectView"), 1));
        UiTest::tapAt(screen->segmentButton(), screen->segmentButton()->segmentRect(1).center());
        QVERIFY(note->isVisible());
        m_backend->clearRequests();
        (*m_backend)->script("taskManage/getTaskTempDocument", TwoDocumentTypes);
        UiTest::tap(note);
        const auto again = m_backend->waitForRequest("taskManage/getTaskTempDocument");
        QVERIFY(again);
        QCOMPARE(again->queryValue("taskTypeId"), QStringLiteral("22"));
        QTRY_COMPARE(screen->photoView()->photoViews().size(), 2);
        QVERIFY(!note->isVisible());
        QVERIFY(!m_backend->waitForRequest("taskManage/getDocumentHostType", 200));
    }

    void documentTypesExpired()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument", SandboxServer::json(SandboxServer::envelope(-1, "登录失效")));
        toPhotoPage(screen);
        QTRY_VERIFY(signInShown());
    }

    // The info type is asked at every tap on an empty slot (the source sheet shows at once), never
    // with the page: the back end may change it between photographs, and each entry carries the
    // one of the tap that made it. A failure shows "请求出错" and closes nothing; the entry then
    // takes the next answer.
    void infoTypeAskedAtEveryTap()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument", TwoDocumentTypes);
        auto infoType = [](const QString &name, int value) {
            return SandboxServer::json(QJsonObject {{"status", 1},
                                                    {"statusInfo", "查询成功"},
                                                    {"questionlist", QJsonArray {QJsonObject {{"name", name}, {"value", value}}}}});
        };
        (*m_backend)->scriptSequence("taskManage/getDocumentHostType",
                                     {SandboxServer::errorPage(500), infoType("临时工单照片", 6), infoType("巡检照片", 7)});
        const QString action = "taskManage/getDocumentHostType";
        toPhotoPage(screen);
        QTRY_COMPARE(screen->photoView()->photoViews().size(), 2);
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        QVERIFY(!m_backend->waitForRequest(action, 200));

        QVERIFY(takePhoto(screen, 0));
        QTRY_COMPARE((*m_backend)->requestsFor(action).size(), 1);
        QVERIFY(UiTest::waitForHudText("请求出错", 5000, screen));
        QTRY_VERIFY(!UiTest::hudShowing(screen));
        QVERIFY(!screen->photos()->hasInfoType());
        QCOMPARE(m_navigation->topViewController(), screen);

        QVERIFY(takePhoto(screen, 0));
        QTRY_COMPARE((*m_backend)->requestsFor(action).size(), 2);
        QTRY_COMPARE(screen->photos()->infoType(), QStringLiteral("6"));
        QVERIFY(takePhoto(screen, 1));
        QTRY_COMPARE((*m_backend)->requestsFor(action).size(), 3);
        QTRY_COMPARE(screen->photos()->infoType(), QStringLiteral("7"));
        for (const auto &request : (*m_backend)->requestsFor(action))
            QCOMPARE(request.query, QStringLiteral("userId=10231&orgCode=1100&"));

        // Two of the first type in one entry, with the type its second tap brought; the second
        // type in a second one, with the type changed since.
        const QVariantList entries = screen->getAllInfo(false).value("taskpicfeedbackinfos").toList();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toMap().value("documentTypeId").toString(), QStringLiteral("401"));
        QCOMPARE(entries.at(0).toMap().value("taskpicinfos").toList().size(), 2);
        QCOMPARE(entries.at(0).toMap().value("infoType").typeId(), QMetaType::QString);
        QCOMPARE(entries.at(0).toMap().value("infoType").toString(), QStringLiteral("6"));
        QCOMPARE(entries.at(0).toMap().value("infoTypeName").toString(), QStringLiteral("临时工单照片"));
        QCOMPARE(entries.at(1).toMap().value("documentTypeId").toString(), QStringLiteral("402"));
        QCOMPARE(entries.at(1).toMap().value("infoType").toString(), QStringLiteral("7"));
        QCOMPARE(entries.at(1).toMap().value("infoTypeName").toString(), QStringLiteral("巡检照片"));
        QCOMPARE(screen->photos()->picArr().size(), 3);
        QCOMPARE(QSet<QString>(screen->photos()->picArr().cbegin(), screen->photos()->picArr().cend()).size(), 3);
    }

    // One of three photographs (two of one type, one of another) removed in the viewer: its file,
    // its name and its record go, and the other two are sent as they were.
    void removingOneOfThreePhotographs_data()
    {
        QTest::addColumn<int>("removed"); // in the order taken
        QTest::newRow("the first of the first type") << 0;
        QTest::newRow("the second of the first type") << 1;
        QTest::newRow("the only one of the second type") << 2;
    }

    void removingOneOfThreePhotographs()
    {
        QFETCH(int, removed);
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument", TwoDocumentTypes);
        (*m_backend)->script("taskManage/getDocumentHostType", InfoType);
        // Refused, so that nothing is uploaded and the screen stays.
        (*m_backend)->script("taskManage/temporaryTask", SandboxServer::json(SandboxServer::envelope(0, "商户状态异常")));
        toPhotoPage(screen);
        QTRY_COMPARE(screen->photoView()->photoViews().size(), 2);
        QVERIFY(takePhoto(screen, 0));
        QVERIFY(takePhoto(screen, 0));
        QVERIFY(takePhoto(screen, 1));
        QTRY_VERIFY(screen->photos()->hasInfoType());
        const QStringList taken = screen->photos()->picArr();
        QCOMPARE(taken.size(), 3);
        for (const QString &name : taken)
            QVERIFY(QFile::exists(Paths::documentFile(name)));

        PhotoSlot *slot = removed < 2 ? screen->photoView()->photoViews().at(0)->slotButtons().at(removed)
                                      : screen->photoView()->photoViews().at(1)->slotButtons().at(0);
        QCOMPARE(slot->text(), taken.at(removed));
        UiTest::tap(slot);
        QTRY_VERIFY(qobject_cast<PhotoViewController *>(m_navigation->topViewController()));
        UiTest::tap(UiTest::find<QPushButton>(m_navigation->topViewController(), "removeButton"));
        QTRY_COMPARE(m_navigation->topViewController(), screen);
        QVERIFY(!slot->isFilled());
        QVERIFY(!QFile::exists(Paths::documentFile(taken.at(removed))));
        QStringList left = taken;
        left.removeAt(removed);
        QCOMPARE(screen->photos()->picArr(), left);
        for (const QString &name : left)
            QVERIFY(QFile::exists(Paths::documentFile(name)));

        writeRemark(screen, "门头照片重拍");
        const auto post = sendWorkOrder(screen, "否", "外网");
        QVERIFY(post);
        QMap<QString, QStringList> sent; // document type to the files of its entry
        for (const QJsonValue &entry : QJsonDocument::fromJson(post->body).object().value("taskpicfeedbackinfos").toArray())
            for (const QJsonValue &record : entry.toObject().value("taskpicinfos").toArray())
                sent[entry.toObject().value("documentTypeId").toString()] << record.toObject().value("filePath").toString();
        QMap<QString, QStringList> expected;
        for (int i = 0; i < 3; ++i)
            if (i != removed)
                expected[i < 2 ? "401" : "402"] << taken.at(i);
        QCOMPARE(sent, expected);
    }

    // The network sheet's "取消" sends nothing and the screen stays; without photographs an
    // accepted work order says it was created, with the number its answer gives, and returns;
    // "否" sends zeros for the position.
    void submissionWithoutPhotographs()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument",
                             SandboxServer::json(SandboxServer::envelope(1, "查询成功", QJsonArray {QJsonObject::fromVariantMap(Storefront)})));
        (*m_backend)->script("taskManage/temporaryTask",
                             SandboxServer::json(QJsonObject {{"status", 1}, {"statusInfo", "提交成功"}, {"taskNo", "LS202503050001"}}));
        screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(39.983451, 116.316289), QDateTime::currentDateTime()),
                                QGeoPositionInfo());
        toPhotoPage(screen);
        QTRY_VERIFY(screen->photos()->hasDocumentTypes());
        writeRemark(screen, "商户要求更换机具");

        UiTest::tap(screen->submitBtn());
        QVERIFY(UiTest::openAlert("是否在现场"));
        QCOMPARE(UiTest::openAlert("是否在现场")->tag(), 501);
        QVERIFY(tapAlertButton("是否在现场", "否"));
        QTRY_VERIFY(PhotoTest::openSheet());
        QCOMPARE(PhotoTest::sheetButtonTitles(), QStringList({"内网", "外网", "取消"}));
        QVERIFY(PhotoTest::tapSheetButton("取消"));
        QVERIFY(!m_backend->waitForRequest("taskManage/temporaryTask", 300));
        QCOMPARE(m_navigation->topViewController(), screen);

        UiTest::tap(screen->submitBtn());
        QVERIFY(tapAlertButton("是否在现场", "否"));
        QTRY_VERIFY(PhotoTest::openSheet());
        QVERIFY(PhotoTest::tapSheetButton("外网"));
        // Read now: once the answer is in, the screen returns and is deleted.
        QCOMPARE(screen->uploadImageNetType(), 1);
        const QPointer<CreateTemporaryTaskViewController> guard(screen);
        const auto post = m_backend->waitForRequest("taskManage/temporaryTask");
        QVERIFY(post);
        QCOMPARE(post->method, QByteArray("POST"));
        QCOMPARE(post->query, QStringLiteral("userId=10231&orgCode=1100"));
        const QJsonObject body = QJsonDocument::fromJson(post->body).object();
        QCOMPARE(body.value("isLocation").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("gpsLatitude").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("longitude").toString(), QStringLiteral("0"));
        QCOMPARE(body.value("remark").toString(), QStringLiteral("商户要求更换机具"));
        QCOMPARE(body.value("taskpicfeedbackinfos").toArray(), QJsonArray());
        // Still there after the 0.4 s the answer's text used to last, gone at a tap, and the
        // screen with it.
        const QString readable = UiTest::checkReadable(QStringLiteral("临时工单已创建，工单编号：LS202503050001"), 400);
        QVERIFY2(readable.isEmpty(), qPrintable(readable));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        QTRY_VERIFY(!guard);
    }

    // The back button asks before the user's work goes: a typed remark or a chosen urgency (the
    // merchant and the business type the answers filled in are not the user's); "继续编辑" keeps
    // it, "放弃" leaves. A form as it loaded leaves at once.
    void leavingAsksForTypedWork_data()
    {
        QTest::addColumn<QString>("done");
        QTest::newRow("as it loaded") << "";
        QTest::newRow("a remark typed") << "remark";
        QTest::newRow("urgency chosen") << "urgency";
    }

    void leavingAsksForTypedWork()
    {
        QFETCH(QString, done);
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        if (done == "remark") {
            QVERIFY(UiTest::startTyping(screen->form()->taskRemarkTextView()));
            UiTest::type(screen->form()->taskRemarkTextView(), "商户要求更换机具");
        } else if (done == "urgency") {
            QVERIFY(UiTest::chooseRow(
                openList(screen, screen->form()->urgencyDegreeSelectField(), "urgencyDegreeSelectView"), 1));
        }
        const TemporaryTaskInfo::Form shown = screen->form()->values();
        auto *back = UiTest::find<QPushButton>(m_navigation, "rebackBtn");
        QVERIFY(back);
        UiTest::tap(back);
        if (done.isEmpty()) {
            QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
            QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
            return;
        }
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(tapAlertButton(UnsavedWork::Title, UnsavedWork::KeepEditing));
        QTRY_VERIFY(!UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(m_navigation->topViewController(), screen);
        QVERIFY(screen->form()->values() == shown);

        UiTest::tap(back);
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(tapAlertButton(UnsavedWork::Title, UnsavedWork::Discard));
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
        QVERIFY((*m_backend)->requestsFor("taskManage/temporaryTask").isEmpty());
    }

    // "是" sends the first fix; a refused work order can be sent again, and is.
    void refusedWorkOrderIsSentAgain()
    {
        CreateTemporaryTaskViewController *screen = openLoaded();
        QVERIFY(screen);
        (*m_backend)->script("taskManage/getTaskTempDocument",
                             SandboxServer::json(SandboxServer::envelope(1, "查询成功", QJsonArray {QJsonObject::fromVariantMap(Storefront)})));
        (*m_backend)->scriptSequence("taskManage/temporaryTask",
                                     {SandboxServer::json(SandboxServer::envelope(0, "商户状态异常")),
                                      SandboxServer::json(SandboxServer::envelope(1, "提交成功"))});
        const QDateTime now = QDateTime::currentDateTime();
        screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(39.983451, 116.316289), now), {});
        screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(40.1, 116.5), now), {});
        toPhotoPage(screen);
        writeRemark(screen, "巡检");
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto post = sendWorkOrder(screen, "是", "内网");
            QVERIFY(post);
            const QJsonObject body = QJsonDocument::fromJson(post->body).object();
            QCOMPARE(body.value("isLocation").toString(), QStringLiteral("1"));
            QCOMPARE(body.value("gpsLatitude").toString(), QStringLiteral("39.98345"));
            QCOMPARE(body.value("longitude").toString(), QStringLiteral("116.31629"));
            if (attempt == 0)
                QVERIFY(UiTest::waitForHudText("商户状态异常", 5000, screen));
        }
        QTRY_COMPARE(UiTest::navigationStack(m_navigation), QStringList {"ViewController"});
    }
};

FIELDPAD_TEST_COST(44)
FIELDPAD_TEST_MAIN(TestCreateTemporaryTask)
#include "tst_createtemporarytask.moc"

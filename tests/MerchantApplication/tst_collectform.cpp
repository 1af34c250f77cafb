// The collection form through its real widgets against the in-process back end: the template and
// its sections, the button per flag, saving into the store (new, edited, complete or not), a
// returned application's re-send with the back office's fields, the typing limits, the return
// key, the keyboard, leaving, and the layout at two sizes.
#include "ApplicationStore.h"
#include "BatchTrial.h"
#include "CollectTexts.h"
#include "CollectViewController.h"
#include "SubmissionJournal.h"
#include "TreatyResend.h"
#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "HandOver.h"
#include "PhotoTestSupport.h"
#include "ReturnKey.h"
#include "KeyboardLift.h"
#include "LayoutCheck.h"
#include "MerBaseView.h"
#include "MerchantApplicationScreenTest.h"
#include "NavigationController.h"
#include "Paths.h"
#include "ProgressHud.h"
#include "StoreTrial.h"
#include "Storyboard.h"
#include "SuccessMessage.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

const QString StoredId = QStringLiteral("0B6E7E57-5A1E-4E0C-9C41-5F1D2A7B3C99");

// The form with its re-send caught: what a returned application would send.
class CaughtCollect : public CollectViewController
{
public:
    QList<CollectRecord::Collected> sent;

protected:
    void sendReturnedApplication(const CollectRecord::Collected &collected) override { sent << collected; }
};

// A stored application whose every section is complete.
QVariantMap completeSubmitDict()
{
    const QVariantMap merInfo {
        {"merName", "华联超市"},   {"people", "王芳"},           {"peoplePhone", "0379-6231888"},
        {"fProvinceID", "410000"}, {"fProvinceName", "河南省"}, {"fCityID", "410300"},
        {"fCityName", "洛阳市"},   {"fDistrictID", "410303"},   {"fDistrictName", "西工区"},
        {"fAddress", "中州路"},    {"fDoorNum", "18号"},         {"cRegisterExpiration", "2030/05/01"},
        {"terminalSN", "T-1"},     {"depositSN", "D-1"},         {"terminalServiceSN", "S-1"},
        {"userId", "10231"},       {"recordId", StoredId},
    };
    const QVariantMap merApply {{"name", "华联超市"}, {"num", "2"},       {"equipmentTypeId", "3"},
                                {"MMCBig", "1"},      {"MMCSmall", "餐饮"}, {"MerType", "5812"},
                                {"MerCess", "0.38"},  {"MerCessOther", "0"}};
    return {{"merInfo", merInfo}, {"merApply", merApply}, {"merPhotoList", QVariantList {QVariantMap {{"typeId", "1"}, {"filePath", "20261214090507.jpg"}}}}};
}

// A returned application as the returned list hands it over: its merchant record, no photographs.
TreatyInfo returnedApplication(const QVariant &merInfo)
{
    TreatyInfo returned;
    returned.recordId = "P-77";
    returned.submitDict = QVariantMap {{"merInfo", merInfo}, {"merPhotoList", QVariantList()}};
    return returned;
}

} // namespace

using namespace MerchantApplicationAnswers;

class TestCollectForm : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    TestCollectForm() : MerchantApplicationScreenTest(BackEnd::Demo) { }

private:
    QPointer<NavigationController> m_navi;
    QPointer<CollectViewController> m_form;

    // The form pushed as its opener would: a new application by its flag, a stored one by its id,
    // a returned one as the returned list hands it over.
    void open(CollectViewController *form, int flag, const QVariantMap &treatyInfo = {})
    {
        if (flag == 0)
            QVERIFY(HandOver::set(form, "operatingFlag", flag));
        else if (flag == 1)
            form->openStored(TreatyInfo::fromDictionary(treatyInfo).id());
        else
            form->openReturned(TreatyInfo::fromDictionary(treatyInfo));
        m_form = form;
        m_navi = ScreenStack::push(form);
    }

    void openBuilt(CollectViewController *form, int flag, const QVariantMap &treatyInfo = {})
    {
        open(form, flag, treatyInfo);
        QTRY_VERIFY(m_form->segmentedControl());
    }

    // The stored application, as the saved-applications list hands it over.
    QVariantMap storeApplication(const QVariantMap &submitDict)
    {
        // The store keeps no application whose photographs are not there.
        for (const QVariant &photo : submitDict.value("merPhotoList").toList())
            if (!StoreTrial::writePhoto(photo.toMap().value("filePath").toString()))
                return {};
        TreatyInfo info = TreatyInfo::collected(StoredId, submitDict, TreatyStatus::Untreated, QDateTime::currentDateTime());
        ApplicationStore store;
        const StoreResult stored = store.append(info);
        if (!stored.ok())
            return {};
        info.treatyIndex = qlonglong(stored.treatyIndex);
        return info.toDictionary();
    }

    QList<StoredApplication> stored()
    {
        ApplicationStore store;
        return store.load().applications;
    }

    void tapSegment(int index)
    {
        SegmentedControl *segments = m_form->segmentedControl();
        UiTest::tapAt(segments, segments->segmentRect(index).center());
        QTRY_COMPARE(segments->selectedSegmentIndex(), index);
    }

    DIYTextField *baseField(const char *name) { return m_form->baseView()->textField(QLatin1String(name)); }

    // A new application of base, application and terminal sections, its regions chosen (without
    // a position, the first province, city and county).
    void openNewOfThreeSections()
    {
        (*m_backend)->script(TemplateAction,
                             templateAnswer({templateEntry(10, "基本信息"), templateEntry(11, "申请信息"),
                                             templateEntry(14, "终端信息")}));
        openBuilt(new CollectViewController, 0);
        QTRY_VERIFY(!m_form->baseView()->areaId().isEmpty());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
    }

    // The base section's required texts typed in, each on its page.
    void typeBaseRequired()
    {
        for (const auto &[name, text] : {std::pair {"merNameField", "京味轩餐饮"}, std::pair {"roadField", "中关村大街"},
                                         std::pair {"doorNumField", "27号"}, std::pair {"peopleField", "周建国"},
                                         std::pair {"peoplePhoneField", "010-62510001"}}) {
            m_form->baseView()->showPage(CollectFields::byControl(QLatin1String(name))->page);
            QVERIFY(UiTest::startTyping(baseField(name)));
            UiTest::type(baseField(name), QString::fromUtf8(text));
        }
    }

    // The terminal section's three numbers typed in, "SN-" and the field's name.
    void typeSerialNumbers()
    {
        for (DIYTextField *field : {m_form->terminalView()->terminalSNField(), m_form->terminalView()->depositSNField(),
                                    m_form->terminalView()->terminalServiceSNField()}) {
            QVERIFY(UiTest::startTyping(field));
            UiTest::type(field, "SN-" + field->objectName());
        }
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        QFile::remove(ApplicationStore::filePath());
        QFile::remove(TreatyResend::journalPath("P-77"));
    }

    void cleanup()
    {
        MerchantApplicationScreenTest::cleanup();
        QFile::remove(ApplicationStore::filePath());
        QFile::remove(TreatyResend::journalPath("P-77"));
    }

    // The form's scene opens a new application's form, which asks for its template with the
    // user's ids and builds a section per entry behind a segment 140 points wide.
    void templateBuildsSections_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("lastTitle");
        QTest::newRow("new") << 0 << "完成采集";
        QTest::newRow("stored") << 1 << "完成采集";
        QTest::newRow("returned") << 2 << "协议上传";
    }

    void templateBuildsSections()
    {
        QFETCH(int, flag);
        QFETCH(QString, lastTitle);
        auto *form = qobject_cast<CollectViewController *>(Storyboard::instantiate("TreatyCollect", "CollectViewController"));
        QVERIFY(form);
        const QVariantMap handed = flag == 0 ? QVariantMap() : storeApplication(completeSubmitDict());
        openBuilt(form, flag, handed);

        const auto request = m_backend->waitForRequest(TemplateAction);
        QVERIFY(request);
        QCOMPARE(request->query.section('&', 0, 2), QStringLiteral("userId=10231&orgId=1100&orgCode=1100"));
        SegmentedControl *segments = m_form->segmentedControl();
        QCOMPARE(segments->numberOfSegments(), 4);
        QCOMPARE(segments->width(), 560);
        QCOMPARE(m_form->headScrollView()->widget()->width(), 570);
        QCOMPARE(segments->titleForSegment(0), QStringLiteral("基本信息"));
        const QList<QWidget *> sections = m_form->allViewList();
        QCOMPARE(sections, (QList<QWidget *> {m_form->baseView(), m_form->applyView(), m_form->photoView(),
                                              m_form->terminalView()}));
        QVERIFY(!sections.contains(nullptr));
        // Only a new application looks for the merchant's position.
        QCOMPARE(m_form->baseView()->isLocation(), flag == 0);
        QVERIFY(UiTest::waitForHudText(flag == 2 ? "注意" : "左右滑动试试~~~"));

        // 下一步 walks the base section's pages first, then the sections.
        MerBaseView *base = m_form->baseView();
        for (int page = 1; page < MerBaseView::PageCount; ++page) {
            UiTest::tap(m_form->submitBtn());
            QCOMPARE(base->currentPage(), page);
            QCOMPARE(base->scrollView()->horizontalScrollBar()->value(), page * base->width());
            QCOMPARE(segments->selectedSegmentIndex(), 0);
            QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
        }
        for (int index = 0; index < 4; ++index) {
            if (index > 0)
                UiTest::tap(m_form->submitBtn());
            QTRY_COMPARE(segments->selectedSegmentIndex(), index);
            QTRY_VERIFY(sections.at(index)->isVisible());
            for (int other = 0; other < 4; ++other)
                QCOMPARE(sections.at(other)->isVisible(), other == index);
            QCOMPARE(m_form->submitBtn()->text(), index < 3 ? QStringLiteral("下一步") : lastTitle);
        }
        // Back by a segment: the button moves on again.
        tapSegment(1);
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
    }

    // With the base section last, its first three pages say 下一步 and a tap turns the page; only
    // the last page saves or sends, and a swipe back says 下一步 again.
    void baseSectionLast_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("lastTitle");
        QTest::newRow("new") << 0 << "完成采集";
        QTest::newRow("returned") << 2 << "协议上传";
    }

    void baseSectionLast()
    {
        QFETCH(int, flag);
        QFETCH(QString, lastTitle);
        (*m_backend)->script(TemplateAction,
                             templateAnswer({templateEntry(14, "终端信息"), templateEntry(10, "基本信息")}));
        auto *form = new CaughtCollect;
        openBuilt(form, flag, flag == 0 ? QVariantMap() : returnedApplication(completeSubmitDict().value("merInfo")).toDictionary());
        MerBaseView *base = m_form->baseView();
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
        UiTest::tap(m_form->submitBtn());
        QTRY_VERIFY(base->isVisible());
        for (int page = 0; page < MerBaseView::PageCount - 1; ++page) {
            QCOMPARE(base->currentPage(), page);
            QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
            UiTest::tap(m_form->submitBtn());
        }
        QCOMPARE(base->currentPage(), MerBaseView::PageCount - 1);
        QCOMPARE(m_form->submitBtn()->text(), lastTitle);
        // Turning back by the dots (as a swipe would) makes it a step again.
        base->showPage(1);
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
        QVERIFY(form->sent.isEmpty());
        QVERIFY(stored().isEmpty());
    }

    // Once the sections are built, a returned application warns about its photographs, low on the
    // form but clear of the button's bar, as long as any outcome stays.
    void returnedHint()
    {
        const TreatyInfo returned = returnedApplication(QVariantMap());
        QElapsedTimer since;
        since.start();
        open(new CollectViewController, 2, returned.toDictionary());
        QVERIFY(UiTest::waitForHudText("注意"));
        ProgressHud *hud = m_form->waitHud();
        QCOMPARE(hud->detailsLabelText(), QStringLiteral("执行退回的协议所拍摄的照片会删除DM上相同档案类型的照片"));
        // Low on the form, but whole above the button's bar.
        QVERIFY(hud->yOffset() > 0 && hud->yOffset() <= m_form->height() / 2 - 100);
        QVERIFY2(hud->panelGeometry().bottom() < m_form->submitBtn()->y(),
                 qPrintable(QStringLiteral("%1 over %2").arg(hud->panelGeometry().bottom()).arg(m_form->submitBtn()->y())));
        const QString late = UiTest::checkDelay(since, qRound(OutcomeText::seconds(1.5) * 1000),
                                                [hud] { return !hud->isShowing(); });
        QVERIFY2(late.isEmpty(), qPrintable(late));
        // The overlay's later texts stand centred, without the hint's detail.
        QTRY_COMPARE(hud->yOffset(), 0);
        QCOMPARE(hud->detailsLabelText(), QString());
    }

    // An id the app has no section for gets no segment either: each segment shows its own
    // section.
    void unknownActionId()
    {
        (*m_backend)->script(TemplateAction, templateAnswer({templateEntry("14", "终端信息"), templateEntry(13, "未知步骤"),
                                                             templateEntry(10.0, "基本信息")}));
        openBuilt(new CollectViewController, 0);
        QCOMPARE(m_form->segmentedControl()->numberOfSegments(), 2);
        QCOMPARE(m_form->segmentedControl()->titleForSegment(1), QStringLiteral("基本信息"));
        QCOMPARE(m_form->allViewList(), (QList<QWidget *> {m_form->terminalView(), m_form->baseView()}));
        QVERIFY(m_form->terminalView()->isVisible());
        tapSegment(1);
        QTRY_VERIFY(m_form->baseView()->isVisible());
        QVERIFY(!m_form->terminalView()->isVisible());
        // The base section last: its pages come first.
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("下一步"));
        m_form->baseView()->showPage(MerBaseView::PageCount - 1);
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("完成采集"));
        QVERIFY(!m_form->applyView());
        QVERIFY(!m_form->photoView());
    }

    // A template that does not come keeps the form, says why, and is asked for again from the
    // button; an expired sign-in puts up the sign-in.
    void templateFailures_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("signIn");
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "模板尚未配置") << "模板尚未配置" << false;
        QTest::newRow("not JSON") << SandboxServer::errorPage(500) << "请求出错" << false;
        QTest::newRow("no section the app has")
            << templateAnswer({templateEntry(13, "未知步骤")}) << "模板中没有可采集的内容" << false;
        QTest::newRow("expired") << SandboxServer::expired() << "" << true;
    }

    void templateFailures()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        QFETCH(bool, signIn);
        (*m_backend)->script(TemplateAction, answer);
        open(new CollectViewController, 1, storeApplication(completeSubmitDict()));
        if (signIn) {
            QTRY_VERIFY(ScreenStack::signInShown());
            return;
        }
        QVERIFY(UiTest::waitForHudText(shown));
        QVERIFY(!m_form->segmentedControl());
        QTRY_VERIFY(m_form->submitBtn()->isVisible());
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("重新加载"));
        QTRY_VERIFY(!UiTest::hudShowing());
        // Nothing was stored or changed meanwhile.
        QCOMPARE(stored().size(), 1);

        (*m_backend)->clearScript(TemplateAction);
        UiTest::tap(m_form->submitBtn());
        QTRY_VERIFY(m_form->segmentedControl());
        QCOMPARE(m_form->allViewList().size(), 4);
        QCOMPARE(m_form->baseView()->values().value("merName"), QVariant("华联超市"));
    }

    // A new application of base, application and terminal sections, typed in full and its lists
    // chosen: stored complete, first in the store, under a new upper-case UUID; the form goes back.
    void saveNewComplete()
    {
        openNewOfThreeSections();
        MerBaseView *base = m_form->baseView();
        QCOMPARE(baseField("cCustomerMasterNameField")->text(), QStringLiteral("张伟"));
        QCOMPARE(base->cRegisterExpirationField()->title(), QStringLiteral("2049/12/31"));
        typeBaseRequired();
        // The application section loads its lists on its first showing; their first entries stand.
        tapSegment(1);
        MerApplyView *apply = m_form->applyView();
        QTRY_VERIFY(!apply->merCessOtherField()->title().isEmpty() && !apply->merCessField()->title().isEmpty()
                    && !apply->waitHud()->isShowing());
        for (DIYTextField *field : {apply->nameField(), apply->numField()}) {
            QVERIFY(UiTest::startTyping(field));
            UiTest::type(field, "2");
        }
        tapSegment(2);
        typeSerialNumbers();
        const QString recordId = m_form->recordId();
        const QVariantMap chosen = apply->values();
        const QString provinceId = base->provinceId();
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(recordId).hasMatch());
        UiTest::tap(m_form->submitBtn());
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);

        const QList<StoredApplication> apps = stored();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().info.id(), recordId);
        QCOMPARE(apps.first().info.index(), std::optional<qint64>(1));
        QCOMPARE(apps.first().info.statusCode(), std::optional<int>(0));
        QCOMPARE(apps.first().info.merName, QVariant("京味轩餐饮"));
        const QVariantMap merInfo = apps.first().info.submitted().value("merInfo").toMap();
        QCOMPARE(merInfo.value("fProvinceID"), QVariant(provinceId));
        QCOMPARE(merInfo.value("terminalSN"), QVariant("SN-terminalSNField"));
        QCOMPARE(merInfo.value("userId"), QVariant("10231"));
        const MerApply merApply = MerApply::fromDictionary(apps.first().info.submitted().value("merApply"));
        QCOMPARE(merApply.toDictionary(), chosen);
        QVERIFY(!merApply.MMCBig.toString().isEmpty());
        QVERIFY(!merApply.MerType.toString().isEmpty());
        QVERIFY(!apps.first().info.submitted().contains("merPhotoList"));
    }

    // A new application saved without opening 申请信息 lacks all of it, as its empty fields show,
    // and says so. Reopened, the marks follow the fields: the choices its lists fill in lose theirs
    // at once, the texts keep them until typed, and the next save is complete.
    void unvisitedSectionLacksWhatItShows()
    {
        openNewOfThreeSections();
        typeBaseRequired();
        tapSegment(2);
        typeSerialNumbers();
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText(
            "已保存，信息不完整。未填写：申请人、申请台数、机具类型、行业大类、行业小类、商户类型、商户费率、其他费率"));
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QCOMPARE(stored().first().info.statusCode(), std::optional<int>(int(TreatyStatus::Incomplete)));

        openBuilt(new CollectViewController, 1, stored().first().info.toDictionary());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        const auto marked = [this](const char *control) {
            return m_form->applyView()->findChild<QLabel *>(QLatin1String(control) + QStringLiteral("Label"))->text().contains(
                "<b>");
        };
        const char *const choices[] = {"equipmentTypeIdField", "mmcBigField", "mmcSmallField",
                                       "merTypeField",         "merCessField", "merCessOtherField"};
        for (const char *control : choices)
            QVERIFY2(marked(control), control);
        QVERIFY(!m_form->baseView()->findChild<QLabel *>("merNameFieldLabel")->text().contains("<b>"));
        tapSegment(1);
        MerApplyView *apply = m_form->applyView();
        QTRY_VERIFY(!apply->merCessOtherField()->title().isEmpty() && !apply->merCessField()->title().isEmpty()
                    && !apply->waitHud()->isShowing());
        for (const char *control : choices)
            QTRY_VERIFY2(!marked(control), control);
        QVERIFY(marked("nameField") && marked("numField"));
        for (DIYTextField *field : {apply->nameField(), apply->numField()}) {
            QVERIFY(UiTest::startTyping(field));
            UiTest::type(field, "2");
        }
        QTRY_VERIFY(!marked("nameField") && !marked("numField"));
        // Emptied again, a field is marked again.
        apply->numField()->clear();
        QTRY_VERIFY(marked("numField"));
        QVERIFY(UiTest::startTyping(apply->numField()));
        UiTest::type(apply->numField(), "3");

        tapSegment(2);
        UiTest::tap(m_form->submitBtn());
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QCOMPARE(stored().first().info.statusCode(), std::optional<int>(int(TreatyStatus::Untreated)));
    }

    // A store that cannot take the application says so, keeps the form and what was typed, and
    // takes it from the same button once it can.
    void storeFailureKeepsTheForm_data()
    {
        QTest::addColumn<bool>("folder"); // a folder in the file's place; else a file that is no store
        QTest::addColumn<QString>("shown");
        QTest::newRow("file that is no store") << false << "本机进件记录已损坏并另行保存，请再次点击保存";
        QTest::newRow("folder in its place") << true << "无法读取本机的进件记录，未保存";
    }

    void storeFailureKeepsTheForm()
    {
        QFETCH(bool, folder);
        QFETCH(QString, shown);
        (*m_backend)->script(TemplateAction, templateAnswer({templateEntry(14, "终端信息")}));
        openBuilt(new CollectViewController, 0);
        DIYTextField *field = m_form->terminalView()->terminalSNField();
        QVERIFY(UiTest::startTyping(field));
        UiTest::type(field, "N6NL00123456");
        if (folder) {
            QVERIFY(QDir().mkpath(ApplicationStore::filePath()));
        } else {
            QFile file(ApplicationStore::filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("not a property list") > 0);
        }
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText(shown));
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);
        QCOMPARE(field->text(), QStringLiteral("N6NL00123456"));

        if (folder)
            QVERIFY(QDir(ApplicationStore::filePath()).removeRecursively());
        QTRY_VERIFY(!UiTest::hudShowing());
        UiTest::tap(m_form->submitBtn());
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        const QList<StoredApplication> apps = stored();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().info.submitted().value("merInfo").toMap().value("terminalSN"), QVariant("N6NL00123456"));
    }

    // A stored application that an upload has taken is not changed under it: the form says so
    // and saves once the upload has let go.
    void editDuringUpload()
    {
        openBuilt(new CollectViewController, 1, storeApplication(completeSubmitDict()));
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        ApplicationStore::Claim upload = ApplicationStore::claimForUpload({StoredId});
        QVERIFY(upload.claim);
        tapSegment(3);
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText("该进件正在上传，暂不能修改"));
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);

        upload.claim.reset();
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        UiTest::tap(m_form->submitBtn());
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QCOMPARE(stored().size(), 1);
    }

    // A stored application saved again without a change stays complete; one value of a section
    // emptied, or never chosen, makes it incomplete. Either way it replaces the same record.
    void saveEdited_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // invalid: left out of the stored record
        QTest::addColumn<int>("status");
        QTest::newRow("unchanged") << "" << "" << QVariant() << 0;
        QTest::newRow("base: house number empty") << "merInfo" << "fDoorNum" << QVariant("") << 2;
        QTest::newRow("base: county never chosen") << "merInfo" << "fDistrictID" << QVariant() << 2;
        QTest::newRow("application: category never chosen") << "merApply" << "MMCBig" << QVariant() << 2;
        QTest::newRow("application: fee empty") << "merApply" << "MerCess" << QVariant("") << 2;
        QTest::newRow("application: equipment never chosen") << "merApply" << "equipmentTypeId" << QVariant() << 0;
        QTest::newRow("terminal: deposit number empty") << "merInfo" << "depositSN" << QVariant("") << 2;
        QTest::newRow("photographs: none") << "" << "merPhotoList" << QVariant(QVariantList()) << 2;
    }

    void saveEdited()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, status);
        // Another application before it: the edit must replace the right one.
        ApplicationStore store;
        QVERIFY(store.append(TreatyInfo::collected("OTHER", {{"merInfo", QVariantMap {{"merName", "别家"}}}},
                                                   TreatyStatus::Incomplete, QDateTime::currentDateTime()))
                    .ok());
        QVariantMap dict = completeSubmitDict();
        if (section.isEmpty() && !key.isEmpty()) {
            dict.insert(key, value);
        } else if (!section.isEmpty()) {
            QVariantMap record = dict.value(section).toMap();
            if (value.isValid())
                record.insert(key, value);
            else
                record.remove(key);
            dict.insert(section, record);
        }
        openBuilt(new CollectViewController, 1, storeApplication(dict));
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        tapSegment(3);
        UiTest::tap(m_form->submitBtn());
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);

        const QList<StoredApplication> apps = stored();
        QCOMPARE(apps.size(), 2);
        QCOMPARE(apps.at(0).info.id(), QStringLiteral("OTHER"));
        QCOMPARE(apps.at(1).info.id(), StoredId);
        QCOMPARE(apps.at(1).info.index(), std::optional<qint64>(2));
        QCOMPARE(apps.at(1).info.statusCode(), std::optional<int>(status));
        // The application section was never shown: its values are the stored ones.
        QCOMPARE(apps.at(1).info.submitted().value("merApply"), dict.value("merApply"));
    }

    // A returned application: its dates come as milliseconds; "协议上传" hands the re-send the
    // record with every field the form does not show as the back office sent it.
    void returnedKeepsHiddenFields()
    {
        QVariantMap merInfo = completeSubmitDict().value("merInfo").toMap();
        merInfo.insert("cRegisterExpiration", 0.0);
        merInfo.insert("cCorname", "韩梅梅");
        merInfo.insert("cCorCerNum", "410102199001011234");
        merInfo.insert("GpsLat", "34.76600");
        merInfo.insert("userId", "U-OLD");
        merInfo.insert("recordTime", "2025/03/01 10:00:00");
        merInfo.insert("merType", "1");
        merInfo.insert("templetVersion", "3");
        const TreatyInfo returned = returnedApplication(merInfo);
        auto *form = new CaughtCollect;
        openBuilt(form, 2, returned.toDictionary());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QCOMPARE(m_form->baseView()->cRegisterExpirationField()->title(),
                 QDateTime::fromMSecsSinceEpoch(0).date().toString("yyyy/MM/dd"));
        QCOMPARE(m_form->baseView()->values().value("fDoorNum"), QVariant("18号"));
        m_form->baseView()->showPage(0);
        QVERIFY(UiTest::startTyping(baseField("merNameField")));
        UiTest::type(baseField("merNameField"), "新");

        tapSegment(3);
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("协议上传"));
        UiTest::tap(m_form->submitBtn());
        QCOMPARE(form->sent.size(), 1);
        const QVariantMap sent = form->sent.first().merCollectDict.value("merInfo").toMap();
        QCOMPARE(sent.value("merName"), QVariant("华联超市新"));
        for (const char *key : {"cCorname", "cCorCerNum", "GpsLat", "userId", "recordTime", "merType", "templetVersion"})
            QCOMPARE(sent.value(QLatin1String(key)), merInfo.value(QLatin1String(key)));
        // Nothing stored; the form stays for the re-send.
        QVERIFY(stored().isEmpty());
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);
    }

    // A returned application whose text the back end took (its re-send journal says so) opens as
    // that text, read-only: a tap on a field or a choice says why and changes nothing, and
    // "协议上传" hands on the text as taken.
    void lockedOnceAccepted()
    {
        QVariantMap merInfo = completeSubmitDict().value("merInfo").toMap();
        merInfo.insert("merName", "已提交的名称");
        const QVariantMap sentText {{"merInfo", merInfo}, {"merPhotoList", QVariantList()}};
        SubmissionRecord record;
        record.stage = SubmissionRecord::Stage::Accepted;
        record.textPath = QStringLiteral("/businessManage/updateMerchantInfo");
        record.textBody = QVariantList {sentText};
        record.recordId = QStringLiteral("UPLOAD-1");
        FileSubmissionJournal journal(TreatyResend::journalPath("P-77"));
        QVERIFY(journal.write(record));
        const TreatyInfo returned = returnedApplication(completeSubmitDict().value("merInfo"));
        auto *form = new CaughtCollect;
        openBuilt(form, 2, returned.toDictionary());
        QVERIFY(UiTest::waitForHudText(ApplicationDraft::LockedText));
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        DIYTextField *name = baseField("merNameField");
        QCOMPARE(name->text(), QStringLiteral("已提交的名称"));
        QVERIFY(name->isReadOnly());
        UiTest::tap(name);
        QVERIFY(UiTest::waitForHudText(ApplicationDraft::LockedText));
        QVERIFY(!name->hasFocus());
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        // A choice offers no list: no arrow, on the page's grey like the text fields.
        DIYSelectField *province = m_form->baseView()->provinceField();
        QVERIFY(province->imageView()->isHidden());
        QCOMPARE(province->palette().color(QPalette::Window), name->palette().color(QPalette::Base));
        UiTest::tap(province);
        QVERIFY(UiTest::waitForHudText(ApplicationDraft::LockedText));
        QVERIFY(!m_form->baseView()->selectView(RegionCascade::Province)
                || !m_form->baseView()->selectView(RegionCascade::Province)->isVisible());

        tapSegment(3);
        QVERIFY(m_form->terminalView()->findChild<QLineEdit *>("terminalSNField")->isReadOnly());
        UiTest::tap(m_form->submitBtn());
        QCOMPARE(form->sent.size(), 1);
        QCOMPARE(form->sent.first().merCollectDict.value("merInfo").toMap().value("merName"), QVariant("已提交的名称"));
    }

    // The lock comes mid-form: the back end takes the corrected text, then the photographs fail.
    // From then on the form is the text it took: every section, the ones opened afterwards too,
    // shows the corrections read-only, never the values the back office had refused.
    void lockArrivesMidForm()
    {
        QVERIFY(BatchTrial::storeUploadAddresses(m_backend->server().uploadUrl()));
        (*m_backend)->script("uploadProcess.action", SandboxServer::errorPage(500));
        // One of the demo back end's returned applications.
        const QString id = QStringLiteral("TH2025030011");
        QFile::remove(TreatyResend::journalPath(id));
        const auto forget = qScopeGuard([id] { QFile::remove(TreatyResend::journalPath(id)); });
        QVariantMap refused = completeSubmitDict().value("merInfo").toMap();
        refused.insert("recordId", id);
        TreatyInfo returned = returnedApplication(refused);
        returned.recordId = id;
        openBuilt(new CollectViewController, 2, returned.toDictionary());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        m_form->baseView()->showPage(0);
        QVERIFY(UiTest::startTyping(baseField("merNameField")));
        UiTest::type(baseField("merNameField"), "（改）");
        tapSegment(3);
        QVERIFY(UiTest::startTyping(m_form->terminalView()->depositSNField()));
        UiTest::type(m_form->terminalView()->depositSNField(), "-2");
        UiTest::tap(m_form->submitBtn());
        QTRY_VERIFY(PhotoTest::openSheet());
        QVERIFY(PhotoTest::tapSheetButton(QStringLiteral("内网")));
        QTRY_VERIFY(m_form->draft()->isLocked());
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend->server().requestsFor("uploadProcess.action").isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->waitHud()->isShowing(), 10000);
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);

        FileSubmissionJournal journal(TreatyResend::journalPath(id));
        const QVariantMap taken = journal.read().textBody.toList().value(0).toMap();
        QCOMPARE(taken.value("merInfo").toMap().value("merName"), QVariant("华联超市（改）"));
        QCOMPARE(m_form->draft()->merCollectDict(), taken);
        for (int section : {1, 2, 0, 3})
            tapSegment(section);
        tapSegment(0);
        QCOMPARE(baseField("merNameField")->text(), QStringLiteral("华联超市（改）"));
        QVERIFY(baseField("merNameField")->isReadOnly());
        tapSegment(3);
        QCOMPARE(m_form->terminalView()->depositSNField()->text(), QStringLiteral("D-1-2"));
        QVERIFY(m_form->terminalView()->depositSNField()->isReadOnly());
        QCOMPARE(m_form->terminalView()->values(),
                 CollectRecord::shown(CollectSection::Terminal, taken, OperatingFlag::Returned));
        QCOMPARE(m_form->baseView()->values(), CollectRecord::shown(CollectSection::Base, taken, OperatingFlag::Returned));
    }

    // The limited fields refuse a change that makes them too long, typed or pasted, and always
    // take a deletion; the house number is cut to 12 when its editing ends.
    void inputLimits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed"); // typed; "paste:" pastes the rest
        QTest::addColumn<QString>("after");
        QTest::newRow("12th digit refused") << "peoplePhoneNumField" << 1 << "13800138000" << "1" << "13800138000";
        QTest::newRow("11th digit taken") << "fCallPhoneField" << 1 << "1380013800" << "9" << "13800138009";
        QTest::newRow("12th digit of the finance mobile refused") << "fCallPhoneField" << 1 << "13800138000" << "9"
                                                                 << "13800138000";
        QTest::newRow("20-character paste inserts nothing") << "doorNumField" << 0 << ""
                                                            << "paste:一二三四五六七八九十一二三四五六七八九十" << "";
        QTest::newRow("12-character paste taken") << "doorNumField" << 0 << "" << "paste:一二三四五六七八九十一二"
                                                  << "一二三四五六七八九十一二";
        QTest::newRow("Chinese over the limit refused") << "doorNumField" << 0 << "一二三四五六七八九十一二" << "三"
                                                        << "一二三四五六七八九十一二";
        QTest::newRow("deleting from a stored over-long number") << "doorNumField" << 0 << "一二三四五六七八九十一二三四"
                                                                 << "\b" << "一二三四五六七八九十一二三";
        QTest::newRow("typing into a stored over-long number") << "doorNumField" << 0 << "一二三四五六七八九十一二三四"
                                                               << "x" << "一二三四五六七八九十一二三四";
    }

    void inputLimits()
    {
        QFETCH(QString, field);
        QFETCH(int, page);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        (*m_backend)->script(TemplateAction, templateAnswer({templateEntry(10, "基本信息")}));
        openBuilt(new CollectViewController, 0);
        DIYTextField *target = m_form->baseView()->textField(field);
        QVERIFY(target);
        target->setText(before);
        m_form->baseView()->showPage(page);
        QVERIFY(UiTest::startTyping(target));
        target->end(false);
        if (typed.startsWith("paste:")) {
            QApplication::clipboard()->setText(typed.mid(6));
            QTest::keySequence(target, QKeySequence::Paste);
        } else if (typed == "\b") {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else {
            UiTest::type(target, typed);
        }
        QCOMPARE(target->text(), after);
        // Ending the editing cuts only the house number, and only past 12.
        target->clearFocus();
        QCOMPARE(target->text(), field == "doorNumField" ? after.left(12) : after);
    }

    // The return key walks the base section's chains, closes the keyboard at their ends, and does
    // nothing elsewhere.
    void returnKey_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused"); // empty: no field has the focus
        QTest::addColumn<int>("label"); // what the keyboard's return key says there
        QTest::newRow("merchant name to short name") << "merNameField" << 0 << "merIntroField" << int(Qt::EnterKeyNext);
        QTest::newRow("short name to house number") << "merIntroField" << 0 << "doorNumField" << int(Qt::EnterKeyNext);
        QTest::newRow("address to the remark") << "fAddressOtherField" << 0 << "remarkText" << int(Qt::EnterKeyNext);
        QTest::newRow("bank to account name") << "fBankNumField" << 2 << "fBankNameField" << int(Qt::EnterKeyNext);
        QTest::newRow("account name closes") << "fBankNameField" << 2 << "" << int(Qt::EnterKeyDone);
        QTest::newRow("contact's phone stays") << "peoplePhoneField" << 1 << "peoplePhoneField"
                                               << int(Qt::EnterKeyDefault);
    }

    void returnKey()
    {
        QFETCH(QString, field);
        QFETCH(int, page);
        QFETCH(QString, focused);
        QFETCH(int, label);
        (*m_backend)->script(TemplateAction,
                             templateAnswer({templateEntry(10, "基本信息"), templateEntry(14, "终端信息")}));
        openBuilt(new CollectViewController, 0);
        m_form->baseView()->showPage(page);
        QCOMPARE(int(ReturnKey::of(m_form->baseView()->textField(field))), label);
        QVERIFY(UiTest::startTyping(m_form->baseView()->textField(field)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *now = QApplication::focusWidget();
        const bool inForm = now && m_form->isAncestorOf(now);
        QCOMPARE(inForm ? now->objectName() : QString(), focused);
    }

    // A line break in the remark closes the keyboard and is not written.
    void remarkLineBreak()
    {
        (*m_backend)->script(TemplateAction, templateAnswer({templateEntry(10, "基本信息")}));
        openBuilt(new CollectViewController, 0);
        QPlainTextEdit *remark = m_form->baseView()->remarkText();
        QVERIFY(UiTest::startTyping(remark));
        UiTest::type(remark, "两层门面");
        QTest::keyClick(remark, Qt::Key_Return);
        QCOMPARE(remark->toPlainText(), QStringLiteral("两层门面"));
        QVERIFY(!remark->hasFocus());
    }

    // A field low on the section rises above the keyboard, and comes back when editing ends.
    void keyboardLift()
    {
        (*m_backend)->script(TemplateAction, templateAnswer({templateEntry(14, "终端信息")}));
        openBuilt(new CollectViewController, 0);
        DIYTextField *field = m_form->terminalView()->terminalServiceSNField();
        QVERIFY(UiTest::startTyping(field));
        const int keyboard = m_form->height() - field->mapTo(m_form, QPoint(0, 0)).y() + 40;
        m_form->keyboardLift()->keyboardDidShow(keyboard);
        QTRY_VERIFY(m_form->keyboardLift()->liftedFrame().y() < 0);
        field->clearFocus();
        QTRY_COMPARE(m_form->keyboardLift()->liftedFrame().y(), 0.0);
    }

    // The back button asks before it lets go of a change: "继续编辑" keeps the form as it was,
    // "放弃" leaves without saving. Nothing changed, it leaves at once.
    void backAsksBeforeDiscarding()
    {
        openBuilt(new CollectViewController, 1, storeApplication(completeSubmitDict()));
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QVERIFY(UiTest::startTyping(baseField("merNameField")));
        UiTest::type(baseField("merNameField"), "改");
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_VERIFY(UiTest::openAlert("尚未保存"));
        QVERIFY(UiTest::tapAlertButton("尚未保存", "继续编辑"));
        QTRY_VERIFY(!UiTest::openAlert("尚未保存"));
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);
        QCOMPARE(baseField("merNameField")->text(), QStringLiteral("华联超市改"));

        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_VERIFY(UiTest::openAlert("尚未保存"));
        QVERIFY(UiTest::tapAlertButton("尚未保存", "放弃"));
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QCOMPARE(stored().first().info.merName, QVariant("华联超市"));

        openBuilt(new CollectViewController, 1, stored().first().info.toDictionary());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QVERIFY(!UiTest::openAlert("尚未保存"));
    }

    // The store writes on its worker. While it does, the form says so, a second tap saves nothing
    // more and the back button neither asks nor goes (the photographs taken are what is being
    // written); once the store has kept the edit, the form goes.
    void saveWaitsForTheStore()
    {
        openBuilt(new CollectViewController, 1, storeApplication(completeSubmitDict()));
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QVERIFY(UiTest::startTyping(baseField("merNameField")));
        UiTest::type(baseField("merNameField"), "改");
        tapSegment(3);
        // The worker busy with another store operation until released.
        const auto release = std::make_shared<std::atomic_bool>(false);
        const auto released = qScopeGuard([release] { *release = true; });
        ApplicationStore::later(
            this,
            [release] {
                while (!*release)
                    QThread::msleep(2);
                return 0;
            },
            [](int) {});
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText(CollectTexts::SavingText));
        QTest::mouseClick(m_form->submitBtn(), Qt::LeftButton);
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "rebackBtn"));
        UiTest::waitForTimersDue(300); // proves that nothing leaves or asks while the store writes
        QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(UiTest::navigationStack(m_navi).size(), 2);
        QCOMPARE(stored().first().info.merName, QVariant("华联超市"));

        *release = true;
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        const QList<StoredApplication> apps = stored();
        QCOMPARE(apps.size(), 1);
        QCOMPARE(apps.first().info.merName, QVariant("华联超市改"));
    }

    // Saved with required fields empty, the application is kept incomplete and the form says
    // which ones before it goes; reopened, their captions are marked.
    void saveIncompleteNamesTheGaps()
    {
        QVariantMap dict = completeSubmitDict();
        QVariantMap merInfo = dict.value("merInfo").toMap();
        merInfo.insert("people", "");
        merInfo.insert("terminalSN", "");
        dict.insert("merInfo", merInfo);
        openBuilt(new CollectViewController, 1, storeApplication(dict));
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QLabel *people = m_form->baseView()->findChild<QLabel *>("peopleFieldLabel");
        QLabel *name = m_form->baseView()->findChild<QLabel *>("merNameFieldLabel");
        QVERIFY(people->text().contains("#d0021b'><b>"));
        QVERIFY(!name->text().contains("<b>"));
        tapSegment(3);
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText("已保存，信息不完整。未填写：联系人、终端序列号"));
        QTRY_COMPARE(UiTest::navigationStack(m_navi).size(), 1);
        QCOMPARE(stored().first().info.statusCode(), std::optional<int>(int(TreatyStatus::Incomplete)));

        // Filled in, the mark goes with the next save.
        openBuilt(new CollectViewController, 1, stored().first().info.toDictionary());
        QTRY_VERIFY(!m_form->baseView()->waitHud()->isShowing());
        QVERIFY(m_form->terminalView()->findChild<QLabel *>("terminalSNFieldLabel")->text().contains("<b>"));
    }

    // A returned application is not sent back with a required field empty: before the network
    // question, the first gap in the form's order is named and its section opened with it in view.
    void resendRefusesIncomplete()
    {
        QVariantMap merInfo = completeSubmitDict().value("merInfo").toMap();
        merInfo.insert("depositSN", "");
        merInfo.insert("terminalServiceSN", "");
        const TreatyInfo returned = returnedApplication(merInfo);
        auto *form = new CaughtCollect;
        form->openReturned(returned, QStringLiteral("终端信息不全，请补充押金单号"));
        m_form = form;
        m_navi = ScreenStack::push(form);
        QTRY_VERIFY(m_form->segmentedControl());
        // The reason stands over the sections while correcting.
        QLabel *reason = m_form->returnReasonLabel();
        QVERIFY(reason->isVisible());
        QCOMPARE(reason->text(), QStringLiteral("退回原因：终端信息不全，请补充押金单号"));
        QVERIFY(reason->geometry().bottom() < m_form->baseView()->geometry().top());
        QVERIFY(reason->geometry().top() >= m_form->headScrollView()->geometry().bottom());
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        tapSegment(3);
        QCOMPARE(m_form->submitBtn()->text(), QStringLiteral("协议上传"));
        UiTest::tap(m_form->submitBtn());
        QVERIFY(UiTest::waitForHudText("“押金单号”未填写，信息不完整，不能上传"));
        QVERIFY(form->sent.isEmpty());
        QVERIFY(!PhotoTest::openSheet());
        QVERIFY(m_form->terminalView()->isVisible());
        QTRY_COMPARE(m_form->window()->focusWidget(), static_cast<QWidget *>(m_form->terminalView()->depositSNField()));
        QVERIFY(m_form->terminalView()->findChild<QLabel *>("depositSNFieldLabel")->text().contains("<b>"));

        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        QVERIFY(UiTest::startTyping(m_form->terminalView()->depositSNField()));
        UiTest::type(m_form->terminalView()->depositSNField(), "YJ-2");
        QVERIFY(UiTest::startTyping(m_form->terminalView()->terminalServiceSNField()));
        UiTest::type(m_form->terminalView()->terminalServiceSNField(), "FW-2");
        UiTest::tap(m_form->submitBtn());
        QCOMPARE(form->sent.size(), 1);
    }

    // Every section lies inside the form and overlaps nothing, at the tablet's size and a smaller
    // window.
    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet in portrait") << QSize(768, 1024);
        QTest::newRow("smaller window") << QSize(640, 860);
    }

    void layout()
    {
        QFETCH(QSize, window);
        openBuilt(new CollectViewController, 1, storeApplication(completeSubmitDict()));
        Window::instance()->resize(window);
        QTRY_COMPARE(m_form->width(), window.width());
        QTRY_VERIFY(!m_form->waitHud()->isShowing());
        for (int index = 0; index < 4; ++index) {
            tapSegment(index);
            UiTest::settle();
            QWidget *section = m_form->allViewList().at(index);
            QVERIFY(m_form->rect().contains(section->geometry()));
            QVERIFY(!section->geometry().intersects(m_form->submitBtn()->geometry()));
            QVERIFY(!section->geometry().intersects(m_form->headScrollView()->geometry()));
            // The base section's sideways pager and its page headings are the section's own; the
            // form's strip, its button and the other sections are checked here.
            QWidget *checked = section == m_form->baseView() ? static_cast<QWidget *>(m_form->headScrollView()) : m_form.data();
            const QStringList problems = LayoutCheck::problems(checked);
            QVERIFY2(problems.isEmpty(), qPrintable(QString::number(index) + ": " + problems.join('\n')));
        }
    }
};

FIELDPAD_TEST_COST(80)
FIELDPAD_TEST_MAIN(TestCollectForm)
#include "tst_collectform.moc"

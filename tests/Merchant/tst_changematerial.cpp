// The change of a branch's material through its real widgets, opened from the branch detail,
// against the demo back end over real HTTP: the pre-fill and the branch's own region codes once
// the three lists are in (a branch without a province asks with an empty code), two branches of
// different provinces one after the other, another province resetting city and county, what goes
// over the wire for "否" and "是", the filed change said before the screen goes, a second tap
// while the change is out, the answers to the change, the required parts (the first empty one
// named and brought forward), region lists that fail and are asked for again, the return keys,
// and the layout at two window sizes.
#include "AlertView.h"
#include "BranchDetailsViewController.h"
#include "ChangeMaterialViewController.h"
#include "DIYTextField.h"
#include "HandOver.h"
#include "KeyboardLift.h"
#include "LayoutCheck.h"
#include "MaterialChangeSession.h"
#include "ProgressHud.h"
#include "MerchantTests.h"
#include "RegionFields.h"
#include "ReturnKey.h"
#include "SubmissionEnding.h"
#include "SuccessMessage.h"
#include "TestMain.h"
#include "TouchScrollArea.h"
#include "UiHelpers.h"
#include "UnsavedWork.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

using namespace MerchantTests;

Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)

namespace {

const QString OnSite = "是否在现场";

// A branch of 北京华联便利店 with its region codes ("-": the branch has none).
QJsonObject branchWithCodes(const QString &province, const QString &city, const QString &county)
{
    QJsonObject branch = MerchantTests::branch("知春路店", 2);
    branch.insert("fax", "010-62510002");
    branch.insert("email", "zcl@hualian.example");
    branch.insert("zipCode", "100083");
    const std::pair<const char *, QString> codes[] = {{"province", province}, {"city", city}, {"county", county}};
    for (const auto &[key, code] : codes)
        if (code != "-")
            branch.insert(key, code);
    return branch;
}

QStringList titles(const ChangeMaterialViewController *screen)
{
    return {screen->provinceseletefield()->title(), screen->cityslectefield()->title(),
            screen->areaselectfield()->title()};
}

} // namespace

class TestChangeMaterial : public MerchantScreenTest
{
    Q_OBJECT

public:
    TestChangeMaterial() : MerchantScreenTest(BackEnd::Demo) { }

private:
    QPointer<NavigationController> m_navi;
    QPointer<BranchDetailsViewController> m_branch;
    QPointer<ChangeMaterialViewController> m_screen;

    // The branch detail of branch, and its change of material opened by its button; the detail
    // goes onto the navigation of the screens before when there is one (a second branch of the
    // same merchant).
    void open(const QJsonObject &branch)
    {
        m_branch = qobject_cast<BranchDetailsViewController *>(Storyboard::instantiate("MerchantSearch", "BranchDetails"));
        QVERIFY(m_branch);
        QVERIFY(HandOver::set(m_branch, "branchDictory", branch.toVariantMap()));
        QVERIFY(HandOver::set(m_branch, "tempId", QStringLiteral("C1100054110001")));
        if (m_navi)
            m_navi->pushViewController(m_branch, false);
        else
            m_navi = push(m_branch);
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
        UiTest::tap(UiTest::find<QPushButton>(m_navi, "Changebutton"));
        QTRY_VERIFY(qobject_cast<ChangeMaterialViewController *>(m_navi->topViewController()));
        m_screen = qobject_cast<ChangeMaterialViewController *>(m_navi->topViewController());
    }

    // No region list is on its way any more.
    bool regionsSettled()
    {
        return QTest::qWaitFor(
            [this] {
                RegionCascade *region = m_screen->region();
                const bool provinces
                    = !region->names(RegionCascade::Province).isEmpty() || region->hasFailed(RegionCascade::Province);
                return provinces && !region->isLoading(RegionCascade::Province)
                    && !region->isLoading(RegionCascade::City) && !region->isLoading(RegionCascade::County);
            },
            5000);
    }

    DIYTextField *field(const char *name) { return m_screen->textField(QLatin1String(name)); }

    // The parts of the address the branch does not give, typed in.
    void completeAddress()
    {
        QVERIFY(UiTest::startTyping(field("contactTellfield")));
        UiTest::type(field("contactTellfield"), "010-62510003");
        field("roadfield")->setText("知春路");
        field("houseNumberField")->setText("49号");
        QVERIFY(UiTest::startTyping(field("addressoverfield")));
        UiTest::type(field("addressoverfield"), "希格玛大厦1层");
    }

    // "提交", then the answer to "是否在现场".
    void submit(const QString &answer)
    {
        UiTest::tap(m_screen->sumbitbtn());
        QTRY_VERIFY(UiTest::openAlert(OnSite));
        QCOMPARE(UiTest::openAlert(OnSite)->tag(), ChangeMaterialViewController::OnSiteAlertTag);
        QVERIFY(UiTest::tapAlertButton(OnSite, answer));
    }

    void chooseRegion(RegionCascade::Level level, DIYSelectField *selectField, int row)
    {
        UiTest::tap(selectField);
        QTRY_VERIFY(m_screen->regionFields()->selectView(level) && m_screen->regionFields()->selectView(level)->isVisible());
        QVERIFY(UiTest::chooseRow(m_screen->regionFields()->selectView(level), row));
    }

private Q_SLOTS:
    // The form starts from the branch; once the three lists are in, the region fields show the
    // branch's own province, city and county where the lists have them, else the first entries,
    // and a change that leaves them alone sends those codes. "否" sends "0"/"0" even with a fix.
    void prefillAndPreselection_data()
    {
        QTest::addColumn<QStringList>("branchCodes");
        QTest::addColumn<QString>("citiesOf"); // the provinceCode the cities are asked for
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("sent"); // "-": no key
        QTest::newRow("own codes listed") << QStringList {"410000", "410300", "410303"} << "410000"
                                          << QStringList {"河南省", "洛阳市", "西工区"}
                                          << QStringList {"410000", "410300", "410303"};
        QTest::newRow("city of another province: first entries")
            << QStringList {"410000", "110100", "110108"} << "410000" << QStringList {"河南省", "郑州市", "中原区"}
            << QStringList {"410000", "410100", "410102"};
        // No province: the cities of the empty code, which are none; nothing is required of
        // levels without a code, and none is sent.
        QTest::newRow("no province") << QStringList {"-", "410300", "410303"} << ""
                                     << QStringList {"", "", ""} << QStringList {"-", "-", "-"};
    }

    void prefillAndPreselection()
    {
        QFETCH(QStringList, branchCodes);
        QFETCH(QString, citiesOf);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, sent);
        open(branchWithCodes(branchCodes.at(0), branchCodes.at(1), branchCodes.at(2)));
        QVERIFY(m_screen);

        QStringList texts;
        for (const char *name : {"merchantNamefield", "merchantabbreviationfield", "contactPeoplefield",
                                 "contactTellfield", "contactPhonefield", "faxfield", "mailboxfield",
                                 "postalnumbelfield", "roadfield", "houseNumberField", "addressoverfield"})
            texts << field(name)->text();
        QCOMPARE(texts, (QStringList {"知春路店", "知春路店", "陈丽", "", "13911023456", "010-62510002",
                                      "zcl@hualian.example", "100083", "", "", ""}));
        QVERIFY(m_screen->comentsView()->toPlainText().isEmpty());
        // The numbers ask for a phone or number pad.
        for (const char *name : {"contactTellfield", "contactPhonefield", "faxfield"})
            QVERIFY(field(name)->inputMethodHints() & Qt::ImhDialableCharactersOnly);
        QVERIFY(field("postalnumbelfield")->inputMethodHints() & Qt::ImhDigitsOnly);

        QVERIFY(regionsSettled());
        QCOMPARE(titles(m_screen), shown);
        const auto cities = m_backend->waitForRequest(CityAction);
        QVERIFY(cities);
        QVERIFY(cities->hasQueryKey("provinceCode"));
        QCOMPARE(cities->queryValue("provinceCode"), citiesOf);

        // A fix is there; "否" still sends no position.
        m_screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(39.90872, 116.3975), QDateTime::currentDateTimeUtc()), {});
        completeAddress();
        QElapsedTimer since;
        since.start();
        submit("否");
        QVERIFY(UiTest::waitForHudText(ChangeMaterialViewController::sendingText()));
        const auto change = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(change);
        QCOMPARE(change->method, QByteArray("POST"));
        QCOMPARE(change->query, QStringLiteral("userId=10231&orgCode=1100"));
        const QJsonObject bean = changeBeanOf(*change);
        QStringList codes;
        for (const char *key : {"province", "city", "county"})
            codes << (bean.contains(key) ? bean.value(key).toString() : "-");
        QCOMPARE(codes, sent);
        QCOMPARE(bean.value("latitude").toString(), QStringLiteral("0"));
        QCOMPARE(bean.value("longitude").toString(), QStringLiteral("0"));
        QCOMPARE(bean.value("name").toString(), QStringLiteral("知春路店"));
        QCOMPARE(bean.value("contactTel").toString(), QStringLiteral("010-62510003"));
        QCOMPARE(bean.value("addrestLast").toString(), QStringLiteral("希格玛大厦1层"));
        QCOMPARE(bean.value("customerId").toString(), QStringLiteral("C1100054110001"));
        QCOMPARE(bean.value("subMerchantId").toString(), QStringLiteral("S知春路店"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(bean.value("collectTime").toString()).hasMatch());
        QVERIFY(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(bean.value("id").toString()).hasMatch());
        QCOMPARE(bean.value("reqNo"), bean.value("id"));
        // Filed: said, and once it has been read back to the branch.
        QVERIFY(UiTest::waitForHudText(ChangeMaterialViewController::filedText()));
        // The screen stays while its message is read and goes with the message, the overlay with it.
        const QPointer<ProgressHud> hud = UiTest::find<ProgressHud>(m_screen, "ProgressHud");
        QVERIFY(hud);
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(UiTest::checkDelay(since, qRound(SuccessMessage::Seconds * 1000), [hud] { return !hud || !hud->isShowing(); }),
                 QString());
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
    }

    // Two branches in different provinces whose names begin alike, opened one after the other
    // from the same merchant: each opening preselects its own branch's province, city and county
    // and sends their codes, whatever was chosen or filed before.
    void secondBranchOwnRegions_data()
    {
        QTest::addColumn<int>("firstProvinceRow"); // -1: the first branch's own province left alone
        QTest::newRow("first left alone") << -1;
        QTest::newRow("first changed to 河北省") << 1;
    }

    void secondBranchOwnRegions()
    {
        QFETCH(int, firstProvinceRow);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(m_screen);
        QVERIFY(regionsSettled());
        QCOMPARE(titles(m_screen), (QStringList {"河南省", "洛阳市", "西工区"}));
        if (firstProvinceRow >= 0) {
            chooseRegion(RegionCascade::Province, m_screen->provinceseletefield(), firstProvinceRow);
            QTRY_COMPARE(titles(m_screen), (QStringList {"河北省", "石家庄市", "长安区"}));
            QVERIFY(regionsSettled());
        }
        completeAddress();
        submit("否");
        QVERIFY(m_backend->waitForRequest(ChangeMaterialAction));
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
        m_navi->popViewController(false);
        QTRY_VERIFY(!m_branch);
        m_backend->clearRequests();

        QJsonObject second = branchWithCodes("130000", "130600", "130606");
        second.insert("briefName", "保定店");
        second.insert("submerchantId", "S保定店");
        open(second);
        QVERIFY(m_screen);
        QVERIFY(regionsSettled());
        QCOMPARE(titles(m_screen), (QStringList {"河北省", "保定市", "莲池区"}));
        QCOMPARE(m_screen->provinceId(), std::optional<QString>("130000"));
        QCOMPARE(m_screen->cityId(), std::optional<QString>("130600"));
        QCOMPARE(m_screen->areaId(), std::optional<QString>("130606"));
        completeAddress();
        submit("否");
        const auto change = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(change);
        const QJsonObject bean = changeBeanOf(*change);
        QCOMPARE(bean.value("subMerchantId").toString(), QStringLiteral("S保定店"));
        QCOMPARE((QStringList {bean.value("province").toString(), bean.value("city").toString(),
                               bean.value("county").toString()}),
                 (QStringList {"130000", "130600", "130606"}));
    }

    // The branch keeps one number: a landline pre-fills the telephone and leaves the mobile to be
    // typed. Its address stands beside the address rows, which start empty.
    void landlineAndAddress()
    {
        QJsonObject branch = branchWithCodes("110000", "110100", "110101");
        branch.insert("tel", "010-65126677");
        branch.insert("addr", "北京市东城区王府井大街255号");
        open(branch);
        QVERIFY(m_screen);
        QCOMPARE(field("contactTellfield")->text(), QStringLiteral("010-65126677"));
        QCOMPARE(field("contactPhonefield")->text(), QString());
        auto *current = UiTest::find<QLabel>(m_screen, "currentAddressLabel");
        QVERIFY(current);
        QCOMPARE(current->text(), QStringLiteral("现地址：北京市东城区王府井大街255号"));
        for (const char *name : {"roadfield", "houseNumberField", "addressoverfield"})
            QVERIFY2(field(name)->text().isEmpty(), name);
    }

    // Another province: the city and the county show the first entries of the new lists, and
    // their codes go out; "是" sends the position of the first fix.
    void anotherProvince()
    {
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        m_backend->clearRequests();
        chooseRegion(RegionCascade::Province, m_screen->provinceseletefield(), 3);
        QTRY_COMPARE(titles(m_screen), (QStringList {"上海市", "上海市", "黄浦区"}));
        QVERIFY(regionsSettled());
        const auto cities = m_backend->waitForRequest(CityAction);
        QVERIFY(cities);
        QCOMPARE(cities->queryValue("provinceCode"), QStringLiteral("310000"));

        m_screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(31.2304, 121.4737), QDateTime::currentDateTimeUtc()), {});
        // Only the first fix counts.
        m_screen->locationManager(nullptr, QGeoPositionInfo(QGeoCoordinate(30.0, 120.0), QDateTime::currentDateTimeUtc()), {});
        completeAddress();
        submit("是");
        const auto change = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(change);
        const QJsonObject bean = changeBeanOf(*change);
        QCOMPARE((QStringList {bean.value("province").toString(), bean.value("city").toString(), bean.value("county").toString()}),
                 (QStringList {"310000", "310100", "310101"}));
        QCOMPARE(bean.value("latitude").toString(), QStringLiteral("31.23040"));
        QCOMPARE(bean.value("longitude").toString(), QStringLiteral("121.47370"));
    }

    // While the change is out a second tap on "提交" neither asks nor sends; after a refusal the
    // form stays, and the next change goes with a new id. "是" before any fix sends no position.
    void secondTapWhileOut()
    {
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        completeAddress();
        auto refused = SandboxServer::statusAnswer(0, "变更信息有误");
        // Held long enough for the question to go and a second tap to come while it is out.
        refused.delayMs = 2500;
        (*m_backend)->script(ChangeMaterialAction, refused);
        submit("是");
        const auto first = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(first);
        QVERIFY(m_screen->isSending());
        QTRY_VERIFY(!UiTest::openAlert(OnSite));
        QVERIFY(m_screen->isSending());
        // The overlay covers the form by now; a touch that got to the button all the same (one
        // queued before the overlay came up) reaches it directly.
        QPushButton *button = m_screen->sumbitbtn();
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        UiTest::settle();
        QVERIFY(m_screen->isSending());
        QVERIFY(!UiTest::openAlert(OnSite));
        QVERIFY(UiTest::waitForHudText("变更信息有误"));
        QCOMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 1);
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        const QJsonObject firstBean = changeBeanOf(*first);
        QVERIFY(!firstBean.contains("latitude") && !firstBean.contains("longitude"));

        QTRY_VERIFY(!m_screen->isSending());
        (*m_backend)->clearScript(ChangeMaterialAction);
        submit("否");
        const auto second = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(second);
        const QJsonObject secondBean = changeBeanOf(*second);
        QCOMPARE(secondBean.value("reqNo"), secondBean.value("id"));
        QVERIFY(secondBean.value("id") != firstBean.value("id"));
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
    }

    // The back button with something typed or picked asks first: "继续编辑" keeps the form as it
    // is, "放弃" goes back to the branch. A form as it opened (its region lists in), or a change
    // filed, goes at once.
    void leavingAsksForTypedWork_data()
    {
        QTest::addColumn<QString>("done");
        QTest::newRow("as it opened") << "";
        QTest::newRow("a number typed") << "typed";
        QTest::newRow("another province picked") << "picked";
        QTest::newRow("filed") << "filed";
    }

    void leavingAsksForTypedWork()
    {
        QFETCH(QString, done);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        if (done == "typed") {
            QVERIFY(UiTest::startTyping(field("contactTellfield")));
            UiTest::type(field("contactTellfield"), "010-62510003");
        } else if (done == "picked") {
            chooseRegion(RegionCascade::Province, m_screen->provinceseletefield(), 1);
            QVERIFY(regionsSettled());
        } else if (done == "filed") {
            completeAddress();
            submit("否");
            QVERIFY(UiTest::waitForHudText(ChangeMaterialViewController::filedText()));
        }
        const QStringList shown = titles(m_screen);
        auto *back = UiTest::find<QPushButton>(m_navi, "rebackBtn");
        QVERIFY(back);
        UiTest::tap(back);
        if (done.isEmpty() || done == "filed") {
            QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
            QVERIFY(!UiTest::openAlert(UnsavedWork::Title));
            return;
        }
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::KeepEditing));
        QTRY_VERIFY(!UiTest::openAlert(UnsavedWork::Title));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(field("contactTellfield")->text(), done == "typed" ? QStringLiteral("010-62510003") : QString());
        QCOMPARE(titles(m_screen), shown);

        UiTest::tap(back);
        QTRY_VERIFY(UiTest::openAlert(UnsavedWork::Title));
        QVERIFY(UiTest::tapAlertButton(UnsavedWork::Title, UnsavedWork::Discard));
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
        QVERIFY((*m_backend)->requestsFor(ChangeMaterialAction).isEmpty());
    }

    // A refusal shows its text, each keeping the form. A change whose answer is lost may be filed
    // already: the user is asked before it goes again ("上次上传中断" / "重新上传"). -1 puts up the
    // sign-in.
    void answers_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<QString>("shown"); // empty: the sign-in comes up
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "分店不存在") << "分店不存在";
        // An error status is not the back end's answer, whatever its body says.
        QTest::newRow("error status") << SandboxServer::json(QJsonObject {{"status", 2}, {"statusInfo", "系统繁忙"}}, 500)
                                      << SubmissionEnding::InDoubtTitle;
        QTest::newRow("not the back end's answer") << SandboxServer::errorPage(502) << SubmissionEnding::InDoubtTitle;
        QTest::newRow("expired") << SandboxServer::expired() << "";
    }

    void answers()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(QString, shown);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        completeAddress();
        (*m_backend)->script(ChangeMaterialAction, answer);
        submit("否");
        QVERIFY(m_backend->waitForRequest(ChangeMaterialAction));
        if (shown.isEmpty()) {
            QTRY_VERIFY(ScreenStack::signInShown());
            return;
        }
        if (shown == SubmissionEnding::InDoubtTitle) {
            QTRY_VERIFY(UiTest::openAlert(shown));
            QCOMPARE(m_navi->topViewController(), m_screen.data());
            QCOMPARE(field("addressoverfield")->text(), QStringLiteral("希格玛大厦1层"));
            // Only the user's answer sends it again.
            (*m_backend)->clearScript(ChangeMaterialAction);
            QVERIFY(UiTest::tapAlertButton(shown, SubmissionEnding::ResendTitle));
            QTRY_COMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 2);
            QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
            return;
        }
        QVERIFY(UiTest::waitForHudText(shown));
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(field("addressoverfield")->text(), QStringLiteral("希格玛大厦1层"));
    }

    // A change whose answer was lost may be filed already, as it went. The form is locked (a tap on
    // a field says why, and neither typing nor a region list changes it), "提交" asks only whether
    // to send it again and posts nothing, and "重新上传" posts it once more exactly as it went,
    // under its own request id.
    void lostAnswerKeepsTheChangeAsItWent()
    {
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        completeAddress();
        SandboxServer::ScriptedAnswer dropped;
        dropped.dropConnection = true;
        (*m_backend)->script(ChangeMaterialAction, dropped);
        submit("是");
        QTRY_VERIFY(UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QVERIFY(UiTest::tapAlertButton(SubmissionEnding::InDoubtTitle, "取消"));
        QTRY_VERIFY(!UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QCOMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 1);

        DIYTextField *rest = field("addressoverfield");
        QVERIFY(rest->isReadOnly() && m_screen->comentsView()->isReadOnly());
        UiTest::tap(rest);
        QVERIFY(UiTest::waitForHudText(MaterialChangeSession::LockedText));
        UiTest::type(rest, "2层");
        QCOMPARE(rest->text(), QStringLiteral("希格玛大厦1层"));
        const QStringList shown = titles(m_screen);
        UiTest::tap(m_screen->provinceseletefield());
        UiTest::settle();
        QVERIFY(!m_screen->regionFields()->selectView(RegionCascade::Province)
                || !m_screen->regionFields()->selectView(RegionCascade::Province)->isVisible());
        QCOMPARE(titles(m_screen), shown);

        (*m_backend)->clearScript(ChangeMaterialAction);
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        UiTest::tap(m_screen->sumbitbtn());
        QTRY_VERIFY(UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QVERIFY(!UiTest::openAlert(OnSite));
        QCOMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 1);
        QVERIFY(UiTest::tapAlertButton(SubmissionEnding::InDoubtTitle, SubmissionEnding::ResendTitle));
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
        const QList<SandboxServer::RecordedRequest> posted = (*m_backend)->requestsFor(ChangeMaterialAction);
        QCOMPARE(posted.size(), 2);
        QCOMPARE(posted.at(1).target, posted.at(0).target);
        QCOMPARE(QJsonDocument::fromJson(posted.at(1).body), QJsonDocument::fromJson(posted.at(0).body));
    }

    // No back end to reach (its port closed, its host unknown): the change never left. Nothing is
    // asked, the form stays as typed, the user reads why, and the next "提交" files it once.
    void neverSentIsAPlainFailure_data() { TestBackend::unreachableRows(); }

    void neverSentIsAPlainFailure()
    {
        QFETCH(TestBackend::Unreachable, how);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        completeAddress();
        QVERIFY(m_backend->makeUnreachable(how));
        submit("否");
        const bool said = UiTest::waitForHudText(AnswerEnvelope::notSentText(), 10000);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(said);
        QVERIFY(!UiTest::openAlert(SubmissionEnding::InDoubtTitle));
        QCOMPARE(m_navi->topViewController(), m_screen.data());
        QCOMPARE(field("addressoverfield")->text(), QStringLiteral("希格玛大厦1层"));
        QVERIFY(field("addressoverfield")->isEnabled() && !field("addressoverfield")->isReadOnly());
        QCOMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 0);

        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        submit("否");
        QTRY_COMPARE(m_navi->topViewController(), m_branch.data());
        QCOMPARE((*m_backend)->requestsFor(ChangeMaterialAction).size(), 1);
    }

    // A required part that is the empty text stops the change before the question, named, and is
    // brought into view ready for typing; blanks do not stop it.
    void requiredParts_data()
    {
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("key"); // the change's property
        QTest::newRow("name, at the top") << "merchantNamefield" << "商户名称" << "name";
        QTest::newRow("house number, further down") << "houseNumberField" << "商户地址（门牌号）" << "houseNumber";
        QTest::newRow("the rest of the address, at the bottom") << "addressoverfield" << "地址剩余部分" << "addrestLast";
    }

    void requiredParts()
    {
        QFETCH(QString, cleared);
        QFETCH(QString, named);
        QFETCH(QString, key);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        completeAddress();
        DIYTextField *empty = m_screen->textField(cleared);
        empty->clear();
        TouchScrollArea *scroll = m_screen->changeMaterScrollView();
        // From the other end of the form than the empty part.
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(cleared == "merchantNamefield" ? bar->maximum() : 0);
        m_screen->setFocus();
        UiTest::tap(m_screen->sumbitbtn());
        QVERIFY(UiTest::waitForHudText(ChangeMaterialViewController::missingText(named)));
        QVERIFY(UiTest::visibleHudText(m_screen).contains(named));
        QVERIFY(!UiTest::openAlert(OnSite));
        QTRY_VERIFY(empty->hasFocus());
        const QRect shown(empty->mapTo(scroll->viewport(), QPoint()), empty->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(named));
        QTRY_VERIFY(!UiTest::hudShowing(m_screen));
        empty->setText(" ");
        submit("否");
        const auto change = m_backend->waitForRequest(ChangeMaterialAction);
        QVERIFY(change);
        QCOMPARE(changeBeanOf(*change).value(key).toString(), QStringLiteral(" "));
    }

    // A region list that fails says "请求出错" (a refusal its own text) and keeps the form; a tap
    // on its field asks for it again. -1 to a list puts up the sign-in.
    void regionFailures()
    {
        (*m_backend)->script(ProvinceAction, SandboxServer::errorPage(502));
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(UiTest::waitForHudText("请求出错"));
        QVERIFY(regionsSettled());
        QCOMPARE(titles(m_screen), (QStringList {"", "", ""}));
        // The branch's codes are held meanwhile.
        QCOMPARE(m_screen->provinceId(), std::optional<QString>("410000"));
        (*m_backend)->clearScript(ProvinceAction);
        UiTest::tap(m_screen->provinceseletefield());
        QTRY_COMPARE((*m_backend)->requestsFor(ProvinceAction).size(), 2);
        QTRY_COMPARE(titles(m_screen), (QStringList {"河南省", "洛阳市", "西工区"}));
        QVERIFY(!m_screen->regionFields()->selectView(RegionCascade::Province));

        // A refused list of counties: its text, and the field asks again.
        (*m_backend)->script(CountyAction, SandboxServer::statusAnswer(0, "暂无区县数据"));
        chooseRegion(RegionCascade::City, m_screen->cityslectefield(), 0);
        QVERIFY(UiTest::waitForHudText("暂无区县数据"));
        QCOMPARE(m_screen->region()->names(RegionCascade::County), QStringList());
        const qsizetype counties = (*m_backend)->requestsFor(CountyAction).size();
        (*m_backend)->clearScript(CountyAction);
        UiTest::tap(m_screen->areaselectfield());
        QTRY_COMPARE((*m_backend)->requestsFor(CountyAction).size(), counties + 1);
        QTRY_COMPARE(titles(m_screen), (QStringList {"河南省", "郑州市", "中原区"}));

        (*m_backend)->script(CityAction, SandboxServer::expired());
        chooseRegion(RegionCascade::Province, m_screen->provinceseletefield(), 0);
        QTRY_VERIFY(ScreenStack::signInShown());
    }

    // The keyboard's return key says "Next" where Return moves on and "Done" in the remark; the
    // phone and number pads have none of their own.
    void returnKeyLabels()
    {
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(m_screen);
        for (const char *name : {"merchantNamefield", "merchantabbreviationfield", "contactPeoplefield", "mailboxfield",
                                 "roadfield", "houseNumberField", "addressoverfield"})
            QVERIFY2(ReturnKey::of(field(name)) == Qt::EnterKeyNext, name);
        QCOMPARE(ReturnKey::of(m_screen->comentsView()), Qt::EnterKeyDone);
        for (const char *name : {"contactTellfield", "contactPhonefield", "faxfield", "postalnumbelfield"})
            QVERIFY2(ReturnKey::of(field(name)) == Qt::EnterKeyDefault, name);
        // The keyboard asks the field in focus, all its questions at once; the field still answers
        // the others.
        QVERIFY(UiTest::startTyping(field("roadfield")));
        QInputMethodQueryEvent query(Qt::ImEnterKeyType | Qt::ImHints | Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        QCOMPARE(query.value(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyNext));
        QVERIFY(query.value(Qt::ImEnabled).toBool());
        QCOMPARE(query.value(Qt::ImHints).toInt(), int(field("roadfield")->inputMethodHints()));
        QVERIFY(UiTest::startTyping(m_screen->comentsView()));
        QInputMethodQueryEvent remark(Qt::ImEnterKeyType);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &remark);
        QCOMPARE(remark.value(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyDone));
    }

    // Return moves on through the fields that have a next one and ends the remark's typing
    // without a new line.
    void returnKeys()
    {
        open(branchWithCodes("410000", "410300", "410303"));
        const std::pair<const char *, const char *> next[] = {{"merchantNamefield", "merchantabbreviationfield"},
                                                              {"contactPeoplefield", "contactTellfield"},
                                                              {"mailboxfield", "postalnumbelfield"},
                                                              {"roadfield", "houseNumberField"},
                                                              {"houseNumberField", "addressoverfield"}};
        for (const auto &[from, to] : next) {
            QVERIFY(UiTest::startTyping(field(from)));
            QTest::keyClick(field(from), Qt::Key_Return);
            QTRY_VERIFY2(field(to)->hasFocus(), from);
        }
        QVERIFY(UiTest::startTyping(field("addressoverfield")));
        QTest::keyClick(field("addressoverfield"), Qt::Key_Return);
        QTRY_VERIFY(m_screen->comentsView()->hasFocus());
        UiTest::type(m_screen->comentsView(), "ab");
        QTest::keyClick(m_screen->comentsView(), Qt::Key_Return);
        QTRY_VERIFY(!m_screen->comentsView()->hasFocus());
        QCOMPARE(m_screen->comentsView()->toPlainText(), QStringLiteral("ab"));
    }

    // At the tablet's size and in a smaller window the form lies within the screen without
    // overlaps, scrolls to its button, and the fields lift the screen over the keyboard.
    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("tablet in portrait") << QSize(768, 1024);
        QTest::newRow("smaller window") << QSize(600, 800);
    }

    void layout()
    {
        QFETCH(QSize, window);
        Window::instance()->resize(window);
        QTRY_COMPARE(Window::instance()->size(), window);
        open(branchWithCodes("410000", "410300", "410303"));
        QVERIFY(regionsSettled());
        QCOMPARE(m_screen->width(), window.width());
        const QStringList problems = LayoutCheck::problems(m_screen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        TouchScrollArea *scroll = m_screen->changeMaterScrollView();
        scroll->ensureWidgetVisible(m_screen->sumbitbtn());
        const QRect button(m_screen->sumbitbtn()->mapTo(m_screen, QPoint()), m_screen->sumbitbtn()->size());
        QVERIFY(m_screen->rect().contains(button));
        // As wide as the fields, and clear of the window's edge at the end of the form.
        QCOMPARE(m_screen->sumbitbtn()->width(), field("addressoverfield")->width());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const int below = m_screen->height() - m_screen->sumbitbtn()->mapTo(m_screen, QPoint(0, m_screen->sumbitbtn()->height())).y();
        QVERIFY2(below >= 20, qPrintable(QString::number(below)));
        QCOMPARE(UiTest::tappable(m_screen->sumbitbtn(), m_screen->sumbitbtn()->rect().center()), QString());

        // The remark near the bottom rises above a keyboard a third of the window high.
        scroll->ensureWidgetVisible(m_screen->comentsView());
        QVERIFY(UiTest::startTyping(m_screen->comentsView()));
        const int keyboard = window.height() / 3;
        m_screen->keyboardLift()->keyboardDidShow(keyboard);
        QTRY_VERIFY(m_screen->comentsView()->mapTo(m_screen->window(), QPoint(0, m_screen->comentsView()->height())).y()
                    <= m_screen->window()->height() - keyboard);
    }
};

FIELDPAD_TEST_COST(36)
FIELDPAD_TEST_MAIN(TestChangeMaterial)
#include "tst_changematerial.moc"

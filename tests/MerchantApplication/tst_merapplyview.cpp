// The application and terminal sections through their real widgets against the demo back end over
// real HTTP: the first visit down the whole cascade with the exact requests, refill from a stored
// application, empty lists, a late answer for a replaced choice, and failures that keep the
// section and what was typed.
#include "DIYTextField.h"
#include "LayoutCheck.h"
#include "CollectRecord.h"
#include "MerApplyView.h"
#include "MerchantApplicationScreenTest.h"
#include "MerTerminalView.h"
#include "ProgressHud.h"
#include "UiHelpers.h"
#include "TestMain.h"
#include "Window.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonObject>
#include <QTest>

namespace {

using namespace MerchantApplicationAnswers;

struct DelegateLog : MerApplyViewDelegate
{
    int toLogin = 0;
    int toBefore = 0;
    void exitToLogin() override { ++toLogin; }
    void exitToBefore() override { ++toBefore; }
};

// The six fields' titles, in tag order.
QStringList titles(const MerApplyView *view)
{
    QStringList titles;
    for (int tag = MerApplyView::EquipmentTypeTag; tag <= MerApplyView::MerCessOtherTag; tag += 100)
        titles << view->choiceField(tag)->title();
    return titles;
}

QStringList held(const MerApplyView *view)
{
    return {view->equipmentTypeId(), view->mmcBigPid(), view->merTypeMcc()};
}

QVariantMap stored()
{
    MerApply apply;
    apply.name = QStringLiteral("李明");
    apply.num = QStringLiteral("2");
    apply.equipmentTypeId = QStringLiteral("3");
    apply.MMCBig = QStringLiteral("3"); // the third class
    apply.MMCSmall = QStringLiteral("医疗");
    apply.MerType = QStringLiteral("5912");
    apply.MerCess = QStringLiteral("0.38%");
    apply.MerCessOther = QStringLiteral("不收取");
    return apply.toDictionary();
}

} // namespace

class TestMerApplyView : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    TestMerApplyView() : MerchantApplicationScreenTest(BackEnd::Demo) { }

private:
    DelegateLog m_delegate;

    // The section on a shown screen, refilled with values when given, its first loads sent.
    MerApplyView *open(const std::optional<QVariantMap> &values = {})
    {
        ViewController *screen = UiTest::showPlainScreen();
        if (!screen)
            return nullptr;
        MerApplyView *view = MerApplyView::merApplyView(screen);
        view->setDelegate(&m_delegate);
        if (values)
            view->setValues(*values);
        view->show();
        view->getEquipemtTypeData();
        view->getMMCBigData();
        view->getCessOtherData();
        return view;
    }

    // Every list of the first visit has come and the overlay has gone.
    bool waitForFirstVisit(MerApplyView *view)
    {
        return QTest::qWaitFor(
            [&] {
                return !(*m_backend)->requestsFor(CessAction).isEmpty()
                    && !(*m_backend)->requestsFor(OtherCessAction).isEmpty()
                    && !(*m_backend)->requestsFor(EquipmentAction).isEmpty() && (*m_backend)->heldAnswers() == 0
                    && !view->waitHud()->isShowing() && !view->merCessOtherField()->title().isNull();
            },
            5000);
    }

    ::DIYSelectView *openList(MerApplyView *view, int tag)
    {
        UiTest::tap(view->choiceField(tag));
        if (!QTest::qWaitFor([&] { return view->selectView(tag) && view->selectView(tag)->isVisible(); }, 5000))
            return nullptr;
        return view->selectView(tag);
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        m_delegate = {};
    }

    // A new application, every answer status 1: each field shows its list's first entry, and each
    // request carries what the one before chose, as the back end spells its paths.
    void firstVisit()
    {
        MerApplyView *view = open();
        QVERIFY(view);
        QVERIFY(view->waitHud()->isShowing());
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("信息加载中"));
        QVERIFY(waitForFirstVisit(view));
        // The lists' "查询成功" is no news: the spinner went without taking it.
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("信息加载中"));
        QCOMPARE(view->waitHud()->mode(), ProgressHud::Mode::Indeterminate);
        QCOMPARE(titles(view), (QStringList {"传统POS", "餐娱类", "餐饮", "中西餐馆", "0.60%", "0.50%"}));
        QCOMPARE(held(view), (QStringList {"1", "1", "5812"}));

        const QList<SandboxServer::RecordedRequest> all = (*m_backend)->requests();
        QCOMPARE(all.size(), 6);
        for (const SandboxServer::RecordedRequest &request : all) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.body, QByteArray("{}"));
            QCOMPARE(request.queryValue("userId"), QStringLiteral("10231"));
            QCOMPARE(request.queryValue("orgCode"), QStringLiteral("1100"));
        }
        // Two slashes where the path begins with one, one where it does not.
        QVERIFY((*m_backend)->requestsFor(EquipmentAction).first().target.startsWith("/padServer//businessManage/getSSTEquipmentType?"));
        QVERIFY((*m_backend)->requestsFor(CessAction).first().target.startsWith("/padServer/mcc/getMerCess?"));
        QCOMPARE((*m_backend)->requestsFor(SmallAction).first().query, QStringLiteral("userId=10231&orgCode=1100&pid=1"));
        QCOMPARE((*m_backend)->requestsFor(MerTypeAction).first().query,
                 QStringLiteral("userId=10231&orgCode=1100&pid=1&smallName=%E9%A4%90%E9%A5%AE"));
        QCOMPARE((*m_backend)->requestsFor(CessAction).first().query, QStringLiteral("userId=10231&orgCode=1100&mcc=5812"));

        QCOMPARE(view->values(), (QVariantMap {{"name", ""}, {"num", ""}, {"equipmentTypeId", "1"}, {"MMCBig", "1"},
                                                      {"MMCSmall", "餐饮"}, {"MerType", "5812"}, {"MerCess", "0.60%"},
                                                      {"MerCessOther", "0.50%"}}));
    }

    // A stored application: its values are in place before any list, the lists then title the
    // fields of the held codes, and the held names travel on down the cascade.
    void refill()
    {
        MerApplyView *view = open(stored());
        QVERIFY(view);
        const QVariantMap expected = stored();
        QCOMPARE(view->values(), expected);
        QCOMPARE(titles(view), (QStringList {QString(), QString(), "医疗", QString(), "0.38%", "不收取"}));
        QCOMPARE(view->nameField()->text(), QStringLiteral("李明"));
        QCOMPARE(view->numField()->text(), QStringLiteral("2"));

        QVERIFY(waitForFirstVisit(view));
        QCOMPARE(titles(view), (QStringList {"智能POS", "民生类", "医疗", "药店", "0.38%", "不收取"}));
        QCOMPARE((*m_backend)->requestsFor(SmallAction).first().queryValue("pid"), QStringLiteral("3"));
        QCOMPARE((*m_backend)->requestsFor(MerTypeAction).first().queryValue("smallName"), QStringLiteral("医疗"));
        QCOMPARE((*m_backend)->requestsFor(CessAction).first().queryValue("mcc"), QStringLiteral("5912"));
        QCOMPARE(view->values(), expected);

        // The held merchant type is chosen in its list.
        ::DIYSelectView *list = openList(view, MerApplyView::MerTypeTag);
        QVERIFY(list);
        QCOMPARE(list->dataArr(), (QStringList {"公立医院", "药店"}));
        QCOMPARE(list->selectedRow(), 1);
    }

    // Held codes the lists no longer have give way to the first entries (the section stays
    // usable); a held name stays, whether or not its list has it.
    void refillWithStaleValues()
    {
        QVariantMap apply = stored();
        apply.insert("equipmentTypeId", "9");
        apply.insert("MerType", "9999");
        apply.insert("MerCess", "0.99%");
        MerApplyView *view = open(apply);
        QVERIFY(view);
        QVERIFY(waitForFirstVisit(view));
        QCOMPARE(titles(view), (QStringList {"传统POS", "民生类", "医疗", "公立医院", "0.99%", "不收取"}));
        QCOMPARE(held(view), (QStringList {"1", "3", "8062"}));
        QCOMPARE((*m_backend)->requestsFor(CessAction).first().queryValue("mcc"), QStringLiteral("8062"));
    }

    // Nothing stored: every field starts empty and the record has only the two texts: a record
    // that never held a choice leaves it unset until its list comes.
    void refillWithoutRecord()
    {
        MerApplyView *view = open(QVariantMap());
        QVERIFY(view);
        QCOMPARE(view->values(), (QVariantMap {{"name", ""}, {"num", ""}}));
        QCOMPARE(titles(view), QStringList(6));
    }

    // A new application's section shows every field empty until its lists come: each of them is
    // still to be filled in, as the captions' marks say.
    void newSectionShowsNothingChosen()
    {
        ViewController *screen = UiTest::showPlainScreen();
        QVERIFY(screen);
        MerApplyView *view = MerApplyView::merApplyView(screen);
        const QVariantMap values = view->values();
        QCOMPARE(values.keys(), (QStringList {"MMCBig", "MMCSmall", "MerCess", "MerCessOther", "MerType",
                                              "equipmentTypeId", "name", "num"}));
        for (const QVariant &value : values)
            QCOMPARE(value, QVariant(QString()));
        QCOMPARE(CollectFields::missing(CollectSection::Apply, values).size(), 8);
    }

    // A new choice upstream renews everything below it, as the region cascade does: the fields
    // below empty at once (nothing of the entry the user left stays, not even while the new
    // lists load) and take the first entries of their new lists; the fee rate goes with them.
    // Choosing the same entry again keeps what is below.
    void choiceRenewsWhatIsBelow()
    {
        MerApplyView *view = open();
        QVERIFY(view);
        QVERIFY(waitForFirstVisit(view));
        m_backend->clearRequests();
        QVERIFY(UiTest::chooseRow(openList(view, MerApplyView::MerTypeTag), 1));
        QCOMPARE(view->merTypeMcc(), QStringLiteral("5814"));
        QVERIFY(m_backend->waitForRequest(CessAction));
        QCOMPARE((*m_backend)->requestsFor(CessAction).first().queryValue("mcc"), QStringLiteral("5814"));
        QTRY_COMPARE(view->listOf(MerApplyView::MerCessTag), QStringList {"0.60%"});
        QCOMPARE(view->merCessField()->title(), QStringLiteral("0.60%"));

        // The same class again: what is below stays through the reloads it sets off.
        QVERIFY(UiTest::chooseRow(openList(view, MerApplyView::MmcBigTag), 0));
        QCOMPARE(view->mmcSmallField()->title(), QStringLiteral("餐饮"));
        QTRY_COMPARE((*m_backend)->requestsFor(CessAction).size(), 2);
        QTRY_COMPARE((*m_backend)->heldAnswers(), 0);
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QCOMPARE(view->mmcSmallField()->title(), QStringLiteral("餐饮"));
        QCOMPARE(view->merTypeMcc(), QStringLiteral("5814"));
        QCOMPARE(view->merCessField()->title(), QStringLiteral("0.60%"));

        // 餐娱类 → 零售类, its subclasses held back a moment.
        SandboxServer::ScriptedAnswer retail = choiceList(QStringLiteral("smallName"), {QStringLiteral("超市"),
                                                                                        QStringLiteral("专卖店")});
        retail.delayMs = 300;
        (*m_backend)->script(SmallAction, retail);
        m_backend->clearRequests();
        QVERIFY(UiTest::chooseRow(openList(view, MerApplyView::MmcBigTag), 1));
        QCOMPARE(view->mmcBigPid(), QStringLiteral("2"));
        QCOMPARE(::titles(view).mid(2, 3), QStringList(3));
        QCOMPARE(view->merTypeMcc(), QString());
        // Still to be chosen, while its list comes.
        QCOMPARE(view->values().value("MerCess"), QVariant(QString()));

        QTRY_COMPARE(view->mmcSmallField()->title(), QStringLiteral("超市"));
        QVERIFY(m_backend->waitForRequest(MerTypeAction));
        QCOMPARE((*m_backend)->requestsFor(MerTypeAction).first().query,
                 QStringLiteral("userId=10231&orgCode=1100&pid=2&smallName=%E8%B6%85%E5%B8%82"));
        QTRY_COMPARE(view->merTypeMcc(), QStringLiteral("5300"));
        QTRY_COMPARE(view->merCessField()->title(), QStringLiteral("0.38%"));
        QCOMPARE((*m_backend)->requestsFor(CessAction).first().queryValue("mcc"), QStringLiteral("5300"));
        QCOMPARE(view->merCessOtherField()->title().isNull(), false);
    }

    void emptyList_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("notAsked");
        QTest::addColumn<bool>("keyless");
        // What the section then lacks: a list that offered nothing is not asked for, but for the
        // merchant type.
        QTest::addColumn<QStringList>("missing");

        const QStringList refilled {"智能POS", "民生类", "医疗", "药店", "0.38%", "不收取"};
        for (const auto &[status, keyless] : {std::pair {0, false}, std::pair {1, false}, std::pair {1, true}}) {
            const QString how = status == 0 ? QStringLiteral("status 0")
                : keyless                   ? QStringLiteral("status 1, entries without the key")
                                            : QStringLiteral("status 1, no entries");
            QTest::newRow(qPrintable("equipment types, " + how))
                << EquipmentAction << status << QStringList {QString(), "民生类", "医疗", "药店", "0.38%", "不收取"}
                << QStringList {"3", "3", "5912"} << QStringList() << keyless << QStringList();
            // The class keeps its title and pid (none came to title it) and nothing below loads.
            QTest::newRow(qPrintable("classes, " + how))
                << BigAction << status << QStringList {"智能POS", QString(), "医疗", QString(), "0.38%", "不收取"}
                << QStringList {"3", "3", "5912"} << QStringList {SmallAction, MerTypeAction, CessAction} << keyless
                << QStringList();
            QTest::newRow(qPrintable("subclasses, " + how))
                << SmallAction << status << QStringList {"智能POS", "民生类", QString(), QString(), "0.38%", "不收取"}
                << QStringList {"3", "3", "5912"} << QStringList {MerTypeAction, CessAction} << keyless << QStringList();
            QTest::newRow(qPrintable("merchant types, " + how))
                << MerTypeAction << status << QStringList {"智能POS", "民生类", "医疗", QString(), "0.38%", "不收取"}
                << QStringList {"3", "3", ""} << QStringList {CessAction} << keyless
                << QStringList {"merApply.MerType"};
            QTest::newRow(qPrintable("fee rates, " + how))
                << CessAction << status << QStringList {"智能POS", "民生类", "医疗", "药店", QString(), "不收取"}
                << QStringList {"3", "3", "5912"} << QStringList() << keyless << QStringList();
            QTest::newRow(qPrintable("other fee rates, " + how))
                << OtherCessAction << status << refilled << QStringList {"3", "3", "5912"} << QStringList() << keyless
                << QStringList();
        }
    }

    // An empty list is no error: no message, the section stays, the cascade stops there; the
    // subclass, merchant type and fee rate lose their value, the others keep theirs. The overlay
    // still goes.
    void emptyList()
    {
        QFETCH(QString, action);
        QFETCH(int, status);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, held);
        QFETCH(QStringList, notAsked);
        QFETCH(bool, keyless);
        // Entries that lack the key the list shows offer nothing to choose either.
        const QJsonArray keylessList {QJsonObject {{QStringLiteral("other"), QStringLiteral("x")}}};
        (*m_backend)->script(action, SandboxServer::json(SandboxServer::envelope(status, QStringLiteral("暂无数据"),
                                                                              keyless ? keylessList : QJsonArray())));

        MerApplyView *view = open(stored());
        QVERIFY(view);
        QTRY_VERIFY(!(*m_backend)->requestsFor(action).isEmpty());
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QTRY_COMPARE(::titles(view), titles);
        UiTest::waitForTimersDue(300); // proves that nothing further is asked
        QCOMPARE(::held(view), held);
        for (const QString &other : notAsked)
            QVERIFY2((*m_backend)->requestsFor(other).isEmpty(), qPrintable(other));
        QCOMPARE(m_delegate.toBefore + m_delegate.toLogin, 0);
        if (status == 0)
            QVERIFY(view->waitHud()->labelText() != QStringLiteral("暂无数据"));
        QVERIFY(view->isVisible());
        QTEST(CollectFields::missing(CollectSection::Apply, view->values()), "missing");
    }

    // The user replaces his class while the subclasses of the first are still on their way: their
    // late answer is dropped, and nothing is asked for the class he left.
    void lateAnswerForAReplacedChoice()
    {
        MerApplyView *view = open();
        QVERIFY(view);
        QVERIFY(waitForFirstVisit(view));
        SandboxServer::ScriptedAnswer late = choiceList(QStringLiteral("smallName"), {QStringLiteral("旧小类")});
        late.delayMs = 800;
        (*m_backend)->scriptSequence(SmallAction,
                                     {late, choiceList(QStringLiteral("smallName"), {QStringLiteral("新小类")})});
        m_backend->clearRequests();

        QVERIFY(UiTest::chooseRow(openList(view, MerApplyView::MmcBigTag), 1));
        QVERIFY(m_backend->waitForRequest(SmallAction));
        QVERIFY(UiTest::chooseRow(openList(view, MerApplyView::MmcBigTag), 2));
        QTRY_COMPARE(view->listOf(MerApplyView::MmcSmallTag), QStringList {"新小类"});
        QTRY_COMPARE((*m_backend)->heldAnswers(), 0);
        UiTest::waitForTimersDue(300); // proves that the late answer changes nothing
        QCOMPARE(view->listOf(MerApplyView::MmcSmallTag), QStringList {"新小类"});
        QCOMPARE(view->mmcBigPid(), QStringLiteral("3"));
        for (const SandboxServer::RecordedRequest &request : (*m_backend)->requestsFor(MerTypeAction))
            QCOMPARE(request.queryValue("pid"), QStringLiteral("3"));
    }

    void failureKeepsTheSection_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        const std::pair<QString, int> actions[] = {
            {EquipmentAction, MerApplyView::EquipmentTypeTag}, {BigAction, MerApplyView::MmcBigTag},
            {SmallAction, MerApplyView::MmcSmallTag},          {MerTypeAction, MerApplyView::MerTypeTag},
            {CessAction, MerApplyView::MerCessTag},            {OtherCessAction, MerApplyView::MerCessOtherTag},
        };
        for (const auto &[action, tag] : actions) {
            QTest::newRow(qPrintable(action + ": refused")) << action << tag << true << "暂无权限";
            QTest::newRow(qPrintable(action + ": failed")) << action << tag << false << "请求出错";
        }
    }

    // A refused or failed list shows its text and keeps the section with everything in it; a tap
    // on the field asks again.
    void failureKeepsTheSection()
    {
        QFETCH(QString, action);
        QFETCH(int, tag);
        QFETCH(bool, refused);
        QFETCH(QString, text);
        (*m_backend)->script(action, refused ? SandboxServer::statusAnswer(2, text) : SandboxServer::errorPage(502));

        MerApplyView *view = open();
        QVERIFY(view);
        QVERIFY(UiTest::startTyping(view->nameField()));
        UiTest::type(view->nameField(), QStringLiteral("李明"));
        // The overlay says so (its text stays after it has gone).
        QTRY_COMPARE(view->waitHud()->labelText(), text);
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QCOMPARE(m_delegate.toBefore + m_delegate.toLogin, 0);
        QVERIFY(view->isVisible());
        QCOMPARE(view->nameField()->text(), QStringLiteral("李明"));
        QVERIFY(view->choiceField(tag)->title().isNull());

        (*m_backend)->clearScript(action);
        UiTest::tap(view->choiceField(tag));
        QTRY_VERIFY(!view->choiceField(tag)->title().isEmpty());
        QVERIFY(waitForFirstVisit(view));
        // Asked again, the list came: the spinner went without a text of its own.
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("正在查询"));
        QCOMPARE(view->waitHud()->mode(), ProgressHud::Mode::Indeterminate);
        QCOMPARE(titles(view), (QStringList {"传统POS", "餐娱类", "餐饮", "中西餐馆", "0.60%", "0.50%"}));
        QCOMPARE(view->nameField()->text(), QStringLiteral("李明"));
        // From now on the field opens its list.
        QVERIFY(openList(view, tag));
    }

    void expired_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("httpStatus");
        QTest::newRow("answer") << BigAction << 200;
        QTest::newRow("answer, fee rates") << CessAction << 200;
        QTest::newRow("failed request that says -1") << EquipmentAction << 500;
    }

    // -1, in an answer or in the text of a failed POST, ends the sign-in.
    void expired()
    {
        QFETCH(QString, action);
        QFETCH(int, httpStatus);
        SandboxServer::ScriptedAnswer answer = SandboxServer::expired();
        answer.status = httpStatus;
        (*m_backend)->script(action, answer);
        MerApplyView *view = open();
        QVERIFY(view);
        QTRY_COMPARE(m_delegate.toLogin, 1);
        QCOMPARE(m_delegate.toBefore, 0);
        QTRY_VERIFY(!Window::instance()->presentedViewControllers().isEmpty());
        QCOMPARE(Window::instance()->topmostViewController()->sceneIdentifier(), QStringLiteral("loginNavi"));
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("portrait") << QSize(768, 1024);
        QTest::newRow("landscape") << QSize(1024, 768);
    }

    // Both sections fill the form between its bar and its button, at either size, with nothing
    // cut or overlapping; the application section scrolls where its fields do not fit.
    void layout()
    {
        QFETCH(QSize, window);
        MerApplyView *apply = open();
        QVERIFY(apply);
        QVERIFY(waitForFirstVisit(apply));
        QWidget *form = apply->parentWidget();
        MerTerminalView *terminal = MerTerminalView::merTerminalView(form);
        Window::instance()->resize(window);
        QTRY_COMPARE(Window::instance()->size(), window);
        for (QWidget *section : {static_cast<QWidget *>(apply), static_cast<QWidget *>(terminal)}) {
            section->setGeometry(MerApplyView::frameIn(form->size()));
            section->show();
            section->raise();
            QCOMPARE(section->geometry(), QRect(0, 51, form->width(), form->height() - 131));
            const QStringList problems = LayoutCheck::problems(section);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
            section->hide();
        }
        const int contentHeight = apply->contentView()->height();
        QCOMPARE(apply->scrollView()->verticalScrollBar()->maximum(), std::max(0, contentHeight - apply->height()));
        QVERIFY(contentHeight >= apply->merCessOtherField()->geometry().bottom());
    }

    // The terminal section: any text of any length, handed over and back under the record's
    // names; a touch on its background ends typing.
    void terminalSection()
    {
        ViewController *screen = UiTest::showPlainScreen();
        QVERIFY(screen);
        MerTerminalView *view = MerTerminalView::merTerminalView(screen);
        QVERIFY(view->isHidden());
        QCOMPARE(view->geometry(), MerTerminalView::frameIn(screen->size()));
        view->show();
        const QVariantMap values {{"terminalSN", "SN-00012345&x=1"},
                                  {"depositSN", QString(120, QLatin1Char('7'))},
                                  {"terminalServiceSN", "服务-9"}};
        view->setValues(values);
        QCOMPARE(view->values(), values);
        QCOMPARE(view->depositSNField()->text(), values.value("depositSN").toString());

        const MerInfo info = CollectRecord::collectedMerInfo(values, {}, QStringLiteral("R1"), QDateTime::currentDateTime());
        QCOMPARE(info.terminalServiceSN, values.value("terminalServiceSN"));
        QCOMPARE(CollectRecord::shown(CollectSection::Terminal, {{"merInfo", info.toDictionary()}}, OperatingFlag::Edit),
                 values);

        QVERIFY(UiTest::startTyping(view->terminalSNField()));
        UiTest::type(view->terminalSNField(), QStringLiteral("终端"));
        QCOMPARE(view->terminalSNField()->text(), values.value("terminalSN").toString() + QStringLiteral("终端"));
        UiTest::tapAt(view, QPoint(view->width() / 2, view->height() - 20));
        QTRY_VERIFY(!view->terminalSNField()->hasFocus());
    }
};

FIELDPAD_TEST_COST(52)
FIELDPAD_TEST_MAIN(TestMerApplyView)
#include "tst_merapplyview.moc"

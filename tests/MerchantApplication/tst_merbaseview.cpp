// The base-information section through its real widgets against the demo back end over real
// HTTP: the position mode (one fix, the address, the region preselected, road and number filled),
// the refill mode driven by held codes, out-of-order answers, failures that keep the form and what
// was typed, and the date fields.
#include "DIYTextField.h"
#include "FakeGeocoder.h"
#include "LogWatch.h"
#include "CollectRecord.h"
#include "MerBaseView.h"
#include "MerchantApplicationScreenTest.h"
#include "ProgressHud.h"
#include "ScriptedPositionSource.h"
#include "TestBackend.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace {

struct BaseDelegateLog : MerBaseViewDelegate
{
    int toLogin = 0;
    int toBefore = 0;
    void exitToLogin() override { ++toLogin; }
    void exitToBefore() override { ++toBefore; }
};

QStringList codes(const MerBaseView *view)
{
    return {view->provinceId(), view->cityId(), view->areaId()};
}

QStringList baseViewTitles(const MerBaseView *view)
{
    return {view->provinceField()->title(), view->cityField()->title(), view->areaField()->title()};
}

// The backdrop under the date picker that is open (or another piece of it by name): a dismissed
// one lingers, hidden, until its deferred delete, and must not be the one tapped.
QWidget *openBackdrop(const MerBaseView *view, const QString &name = QStringLiteral("background"))
{
    for (QWidget *backdrop : view->parentWidget()->findChildren<QWidget *>(name))
        if (backdrop->isVisible())
            return backdrop;
    return nullptr;
}

const QGeoCoordinate Zhengzhou(34.766, 113.68);

} // namespace

Q_DECLARE_METATYPE(GeocodedAddress)

using namespace MerchantApplicationAnswers;

class TestMerBaseView : public MerchantApplicationScreenTest
{
    Q_OBJECT

public:
    TestMerBaseView()
        : MerchantApplicationScreenTest(BackEnd::Demo)
    {
    }

private:
    BaseDelegateLog m_delegate;
    FakeGeocoder *m_geocoder = nullptr;
    ScriptedPositionSource *m_source = nullptr;

    // The section on a shown screen, in position mode or not; with a fix at where when valid.
    MerBaseView *open(bool isLocation, const QGeoCoordinate &where = {})
    {
        ViewController *screen = UiTest::showPlainScreen();
        if (!screen)
            return nullptr;
        MerBaseView *view = MerBaseView::merBaseView(screen);
        m_source = new ScriptedPositionSource;
        if (where.isValid())
            m_source->moveTo(where);
        view->setLocationManager(new LocationManager(m_source, nullptr));
        m_geocoder = new FakeGeocoder;
        view->setGeocoder(m_geocoder);
        view->setDelegate(&m_delegate);
        view->show();
        view->setIsLocation(isLocation);
        return view;
    }

    // The first load has ended: the counties came and the overlay went.
    bool waitForFirstLoad(MerBaseView *view)
    {
        return QTest::qWaitFor([&] { return !m_backend->server().requestsFor(CountyAction).isEmpty() && !view->waitHud()->isShowing(); },
                               5000);
    }

private Q_SLOTS:
    void init()
    {
        MerchantApplicationScreenTest::init();
        m_delegate = {};
    }

    void positionMode_data()
    {
        QTest::addColumn<bool>("fix");
        QTest::addColumn<GeocodedAddress>("address");
        QTest::addColumn<QString>("roadBefore");
        QTest::addColumn<QString>("doorBefore");
        QTest::addColumn<int>("provinceByHand"); // a row the user picks before the address comes; -1 none
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("door");

        const QStringList beijing {"110000", "110100", "110101"};
        const GeocodedAddress henan {"河南省", "郑州市", "金水区", "花园路", "39号"};
        QTest::newRow("location refused: first entries") << false << GeocodedAddress {} << "" << "7" << -1 << beijing
                                                         << "" << "7";
        QTest::newRow("fix with full address") << true << henan << "" << "" << -1
                                               << QStringList {"410000", "410100", "410105"} << "花园路" << "39号";
        QTest::newRow("address without number empties the typed number")
            << true << GeocodedAddress {"北京市", "北京市", "西城区", "西长安街", ""} << "" << "12" << -1
            << QStringList {"110000", "110100", "110102"} << "西长安街" << "";
        QTest::newRow("road already filled: road and number stay")
            << true << henan << "人民路" << "8" << -1 << QStringList {"410000", "410100", "410105"} << "人民路" << "8";
        // Of two provinces with the same first character, the whole name picks the second one; a
        // name that is only its first character picks the first of the two in the list.
        QTest::newRow("same first character, whole name") << true << henan << "" << "" << -1
                                                           << QStringList {"410000", "410100", "410105"} << "花园路" << "39号";
        QTest::newRow("same first character, short name")
            << true << GeocodedAddress {"河南", "郑州", "金水", "花园路", "39号"} << "" << "" << -1
            << QStringList {"130000", "130100", "130102"} << "花园路" << "39号";
        QTest::newRow("late address after a manual choice")
            << true << henan << "" << "" << 3 << QStringList {"310000", "310100", "310101"} << "花园路" << "39号";
        QTest::newRow("empty city and district: first entries")
            << true << GeocodedAddress {"河南省", "", "", "花园路", "39号"} << "" << "" << -1
            << QStringList {"410000", "410100", "410102"} << "花园路" << "39号";
    }

    void positionMode()
    {
        QFETCH(bool, fix);
        QFETCH(GeocodedAddress, address);
        QFETCH(QString, roadBefore);
        QFETCH(QString, doorBefore);
        QFETCH(int, provinceByHand);
        QFETCH(QStringList, chosen);
        QFETCH(QString, road);
        QFETCH(QString, door);

        LogWatch log;
        MerBaseView *view = open(true, fix ? Zhengzhou : QGeoCoordinate());
        QVERIFY(view);
        DIYTextField *roadField = view->textField("roadField");
        DIYTextField *doorField = view->textField("doorNumField");
        roadField->setText(roadBefore);
        doorField->setText(doorBefore);
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("正在查询位置信息"));
        QVERIFY(view->waitHud()->isShowing());
        QVERIFY(waitForFirstLoad(view));
        // The lists' "查询成功" is no news: the spinner went without taking it.
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("正在查询位置信息"));
        QCOMPARE(view->waitHud()->mode(), ProgressHud::Mode::Indeterminate);
        // Before the address: the first entries.
        QCOMPARE(codes(view), (QStringList {"110000", "110100", "110101"}));
        QCOMPARE(baseViewTitles(view), (QStringList {"北京市", "北京市", "东城区"}));
        QCOMPARE(m_geocoder->requests.size(), fix ? 1 : 0);
        if (!fix) {
            QCOMPARE(codes(view), chosen);
            QCOMPARE(doorField->text(), door);
            return;
        }
        QCOMPARE(m_geocoder->requests.first(), Zhengzhou);
        // The fix is logged, its position masked.
        QCOMPARE(log.count(QStringLiteral("纬度")), 1);
        QCOMPARE(log.count(QStringLiteral("34.76")) + log.count(QStringLiteral("113.68")), 0);
        // One position per section.
        QVERIFY(!m_source->isStarted());

        if (provinceByHand >= 0) {
            UiTest::tap(view->provinceField());
            QTRY_VERIFY(view->selectView(RegionCascade::Province) && view->selectView(RegionCascade::Province)->isVisible());
            QVERIFY(UiTest::chooseRow(view->selectView(RegionCascade::Province), provinceByHand));
            QTRY_COMPARE(codes(view), chosen);
        }
        const qsizetype provinceLoads = m_backend->server().requestsFor(ProvinceAction).size();
        QVERIFY(m_geocoder->answer(address));
        QCOMPARE(roadField->text(), road);
        QCOMPARE(doorField->text(), door);
        QTRY_COMPARE(codes(view), chosen);
        if (provinceByHand >= 0) {
            UiTest::waitForTimersDue(300); // proves that nothing more is loaded
            QCOMPARE(m_backend->server().requestsFor(ProvinceAction).size(), provinceLoads);
            QCOMPARE(codes(view), chosen);
        }
        // Each field shows the name of its code.
        QTRY_COMPARE(m_backend->server().requestsFor(CountyAction).last().queryValue("cityCode"), chosen.at(1));
        QCOMPARE(view->values().value("fProvinceID"), QVariant(chosen.at(0)));
        QCOMPARE(view->values().value("fDistrictID"), QVariant(chosen.at(2)));
    }

    void refill_data()
    {
        QTest::addColumn<QString>("provinceId");
        QTest::addColumn<QString>("cityQuery");
        QTest::addColumn<QString>("countyQuery");
        QTest::newRow("held codes") << "410000" << "410000" << "410300";
        QTest::newRow("empty province code: the first province's cities") << "" << "110000" << "410300";
    }

    // A stored application: its codes drive the loads, and no field changes.
    void refill()
    {
        QFETCH(QString, provinceId);
        QFETCH(QString, cityQuery);
        QFETCH(QString, countyQuery);

        // As the form shows a stored record: every field, what it lacks empty.
        const QVariantMap stored = CollectRecord::shown(
            CollectSection::Base,
            {{"merInfo", QVariantMap {{"merName", "华联超市"}, {"fProvinceName", "河南省"}, {"fProvinceID", provinceId},
                                      {"fCityName", "洛阳市"}, {"fCityID", "410300"}, {"fDistrictName", "西工区"},
                                      {"fDistrictID", "410303"}, {"fAddress", "中州路"}, {"fDoorNum", "18号"},
                                      {"remark", "两层门面"}, {"cRegisterExpiration", "2030/05/01"},
                                      {"cCustomerMasterName", "张伟"}}}},
            OperatingFlag::Edit);

        MerBaseView *view = open(false);
        QVERIFY(view);
        view->setValues(stored);
        QCOMPARE(view->values(), stored);
        QTRY_VERIFY(!m_backend->server().requestsFor(CountyAction).isEmpty());
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QCOMPARE(m_backend->server().requestsFor(ProvinceAction).size(), provinceId.isEmpty() ? 1 : 2);
        QCOMPARE(m_backend->server().requestsFor(CityAction).last().queryValue("provinceCode"), cityQuery);
        QCOMPARE(m_backend->server().requestsFor(CountyAction).last().queryValue("cityCode"), countyQuery);
        QCOMPARE(view->values(), stored);
        QVERIFY(m_geocoder->requests.isEmpty());

        // The lists are there to choose from: the counties of the held city.
        UiTest::tap(view->areaField());
        QTRY_VERIFY(view->selectView(RegionCascade::County) && view->selectView(RegionCascade::County)->isVisible());
        QCOMPARE(view->selectView(RegionCascade::County)->dataArr(), (QStringList {"老城区", "西工区"}));
    }

    // Two province loads are out at once (refill: the mode's and the province code's); the first
    // is answered last, and the list of the second stays.
    void outOfOrderAnswers()
    {
        const auto list = [](const QString &name, const QString &code) {
            return SandboxServer::json(QJsonObject {
                {QStringLiteral("status"), 1},
                {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
                {QStringLiteral("provinceList"),
                 QJsonArray {QJsonObject {{QStringLiteral("provinceName"), name}, {QStringLiteral("provinceCode"), code}}}}});
        };
        SandboxServer::ScriptedAnswer older = list(QStringLiteral("旧省份"), QStringLiteral("900000"));
        older.delayMs = 700;
        m_backend->server().scriptSequence(ProvinceAction, {older, list(QStringLiteral("河南省"), QStringLiteral("410000"))});

        MerBaseView *view = open(false);
        QVERIFY(view);
        // The mode's load has reached the back end before the code's is sent: each request gets
        // its answer of the sequence, whatever connection it travels on.
        QTRY_COMPARE(m_backend->server().requestsFor(ProvinceAction).size(), 1);
        view->setValues({{"fProvinceName", "河南省"}, {"fProvinceID", "410000"}});
        UiTest::tap(view->provinceField());
        QTRY_VERIFY(view->selectView(RegionCascade::Province) && view->selectView(RegionCascade::Province)->isVisible());
        QTRY_COMPARE(view->selectView(RegionCascade::Province)->dataArr(), QStringList {"河南省"});
        QTRY_COMPARE(m_backend->server().heldAnswers(), 0);
        UiTest::waitForTimersDue(300); // proves that the late answer changes nothing
        QCOMPARE(view->selectView(RegionCascade::Province)->dataArr(), QStringList {"河南省"});
        QCOMPARE(view->region()->codes(RegionCascade::Province), QStringList {"410000"});
        QCOMPARE(m_backend->server().requestsFor(CityAction).size(), 1);
    }

    void failureKeepsTheForm_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        for (const auto &[action, field] : {std::pair {ProvinceAction, "provinceField"}, std::pair {CityAction, "cityField"},
                                            std::pair {CountyAction, "areaField"}}) {
            QTest::newRow(qPrintable(action + ": refused")) << action << field << true << "暂无权限";
            QTest::newRow(qPrintable(action + ": failed")) << action << field << false << "请求出错";
        }
    }

    void failureKeepsTheForm()
    {
        QFETCH(QString, action);
        QFETCH(QString, fieldName);
        QFETCH(bool, refused);
        QFETCH(QString, text);
        m_backend->server().script(action, refused ? SandboxServer::statusAnswer(0, text) : SandboxServer::errorPage(502));

        MerBaseView *view = open(true);
        QVERIFY(view);
        QVERIFY(UiTest::startTyping(view->textField("merNameField")));
        UiTest::type(view->textField("merNameField"), QStringLiteral("华联超市"));
        view->remarkText()->setPlainText(QStringLiteral("两层门面"));
        // The overlay says so (its text stays after it has gone).
        QTRY_COMPARE(view->waitHud()->labelText(), text);
        QTRY_VERIFY(!view->waitHud()->isShowing());
        // The form stays with what was typed; nobody was sent away.
        QVERIFY(view->isVisible());
        QCOMPARE(m_delegate.toBefore, 0);
        QCOMPARE(m_delegate.toLogin, 0);
        QCOMPARE(view->textField("merNameField")->text(), QStringLiteral("华联超市"));
        QCOMPARE(view->remarkText()->toPlainText(), QStringLiteral("两层门面"));

        // A tap on the field asks again; the back end answers this time.
        m_backend->server().clearScript(action);
        auto *field = view->findChild<DIYSelectField *>(fieldName);
        QVERIFY(field);
        UiTest::tap(field);
        QTRY_COMPARE(codes(view), (QStringList {"110000", "110100", "110101"}));
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QCOMPARE(view->textField("merNameField")->text(), QStringLiteral("华联超市"));
        // And the field opens its list from now on.
        UiTest::tap(field);
        QTRY_VERIFY(view->parentWidget()->findChild<::DIYSelectView *>()
                    && view->parentWidget()->findChild<::DIYSelectView *>()->isVisible());
    }

    // A list that fails after the overlay has gone (a choice of the user's) raises it again with
    // its text; the choice and the levels above stay.
    void failureAfterTheOverlayWent()
    {
        MerBaseView *view = open(false);
        QVERIFY(view);
        QVERIFY(QTest::qWaitFor([&] { return !m_backend->server().requestsFor(CountyAction).isEmpty(); }, 5000));
        QTRY_VERIFY(!view->waitHud()->isShowing());
        m_backend->server().script(CityAction, SandboxServer::errorPage(500));
        UiTest::tap(view->provinceField());
        QTRY_VERIFY(view->selectView(RegionCascade::Province) && view->selectView(RegionCascade::Province)->isVisible());
        QVERIFY(UiTest::chooseRow(view->selectView(RegionCascade::Province), 2));
        QTRY_VERIFY(view->waitHud()->isShowing());
        QCOMPARE(view->waitHud()->labelText(), QStringLiteral("请求出错"));
        QCOMPARE(view->provinceId(), QStringLiteral("410000"));
        QCOMPARE(view->provinceField()->title(), QStringLiteral("河南省"));
        QTRY_VERIFY(!view->waitHud()->isShowing());
        QCOMPARE(m_delegate.toBefore, 0);
    }

    // The pages lie side by side; a page taller than the section scrolls vertically, a shorter
    // one does not, and the pager itself only moves sideways. The dots move between pages.
    // Every value reaches its own field and comes back; through the stored record it keeps its
    // MerInfo name.
    void valuesRoundTrip()
    {
        QVariantMap values;
        int i = 0;
        int typed = 0;
        for (const CollectFields::Field &field : CollectFields::of(CollectSection::Base)) {
            values.insert(field.key, QStringLiteral("值%1").arg(++i));
            if (!field.codeKey.isEmpty())
                values.insert(field.codeKey, QStringLiteral("值%1").arg(++i));
            typed += field.kind == CollectFields::Kind::Text || field.kind == CollectFields::Kind::Remark;
        }
        QCOMPARE(values.size(), i); // every field and code under a key of its own

        const MerInfo stored = CollectRecord::collectedMerInfo(values, {}, QStringLiteral("R1"), QDateTime::currentDateTime());
        QCOMPARE(CollectRecord::shown(CollectSection::Base, {{"merInfo", stored.toDictionary()}}, OperatingFlag::Edit),
                 values);

        MerBaseView *view = open(false);
        QVERIFY(view);
        view->setValues(values);
        QCOMPARE(view->values(), values);
        QCOMPARE(view->textField("fCallPhoneField")->text(), values.value("fCellPhone").toString());
        QCOMPARE(view->cOrgNumDuedateField()->title(), values.value("cOrgNumDuedate").toString());
        QCOMPARE(view->areaField()->title(), values.value("fDistrictName").toString());
        // Every field typed into is watched by the keyboard.
        QCOMPARE(view->inputControls().size(), typed);
    }

    void pages()
    {
        MerBaseView *view = open(false);
        QVERIFY(view);
        view->setGeometry(0, 51, 768, 500);
        QTRY_COMPARE(view->pageScroller(0)->geometry(), QRect(0, 0, 768, 500));
        QCOMPARE(view->pageScroller(3)->geometry(), QRect(3 * 768, 0, 768, 500));
        QVERIFY(view->pageScroller(0)->verticalScrollBar()->maximum() > 0); // the merchant page is taller
        QCOMPARE(view->pageScroller(2)->verticalScrollBar()->maximum(), 0); // three account fields fit
        QCOMPARE(view->scrollView()->verticalScrollBar()->maximum(), 0);
        QCOMPARE(view->pageContent(2)->height(), 500);

        QCOMPARE(view->currentPage(), 0);
        auto *dots = view->findChild<QWidget *>("pageDots");
        QVERIFY(dots);
        // At the far side of the third dot's stretch (24 points each, four centred), next to the fourth's.
        UiTest::tapAt(dots, QPoint(dots->width() / 2 + 23, dots->height() / 2));
        QCOMPARE(view->currentPage(), 2);
        QCOMPARE(view->scrollView()->horizontalScrollBar()->value(), 2 * 768);
        QVERIFY(view->textField("fBankCountField")->visibleRegion().isEmpty() == false);
        QVERIFY(view->textField("merNameField")->visibleRegion().isEmpty());
    }

    // The pager turns by a finger's (or the mouse's) drag, also across a page that scrolls up and
    // down, by one page per notch of a sideways wheel, and whatever moved it comes to rest on a
    // page, never between two.
    void pagerRestsOnAPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("page"); // where it rests; -1: any page after the first
        QTest::newRow("a drag across the merchant page") << "drag" << -1;
        QTest::newRow("a notch of a sideways wheel") << "wheel" << 1;
        QTest::newRow("a notch back") << "wheel back" << 0;
        QTest::newRow("left between two pages") << "halfway" << 1;
    }

    void pagerRestsOnAPage()
    {
        QFETCH(QString, how);
        QFETCH(int, page);
        MerBaseView *view = open(false);
        QVERIFY(view);
        view->setGeometry(0, 51, 768, 500);
        QTRY_COMPARE(view->pageScroller(0)->geometry(), QRect(0, 0, 768, 500));
        QVERIFY(view->pageScroller(0)->verticalScrollBar()->maximum() > 0);
        // A page scrolls up and down only: sideways there is nothing in it to move.
        QTRY_COMPARE(view->pageScroller(0)->horizontalScrollBar()->maximum(), 0);
        QScrollBar *pager = view->scrollView()->horizontalScrollBar();
        QWidget *inner = view->pageScroller(0)->viewport();
        QWindow *window = Window::instance()->windowHandle();
        const QPoint from = inner->mapTo(Window::instance(), QPoint(600, 300));

        if (how == "drag") {
            // The region lists' overlay takes every touch until it has gone.
            QTRY_VERIFY(!view->waitHud()->isVisible());
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            for (int moved = 20; moved <= 500; moved += 20) {
                QTest::qWait(16); // paces the finger like a screen's frames; where it rests is waited for below
                QTest::mouseMove(window, from - QPoint(moved, 0));
            }
            QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(500, 0));
        } else if (how.startsWith("wheel")) {
            if (how == "wheel back")
                view->showPage(1);
            // As the page under the pointer passes it on: it has nothing to move sideways.
            QWidget *pagerViewport = view->scrollView()->viewport();
            const QPoint at(600, 300);
            QWheelEvent wheel(at, pagerViewport->mapToGlobal(at), QPoint(), QPoint(how == "wheel" ? -120 : 120, 0),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pagerViewport, &wheel);
        } else {
            pager->setValue(768 + 300);
        }
        QTRY_VERIFY(QScroller::scroller(view->scrollView()->viewport())->state() == QScroller::Inactive
                    && pager->value() % 768 == 0);
        if (page < 0)
            QVERIFY2(pager->value() >= 768, qPrintable(QString::number(pager->value())));
        else
            QCOMPARE(pager->value(), page * 768);
        QCOMPARE(view->currentPage(), pager->value() / 768);
        // The merchant page itself never moved up or down.
        QCOMPARE(view->pageScroller(0)->verticalScrollBar()->value(), 0);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("tag");
        QTest::newRow("licence") << "cRegisterExpirationField" << 500;
        QTest::newRow("tax") << "cTaxCerDuedateField" << 600;
        QTest::newRow("organisation") << "cOrgNumDuedateField" << 700;
    }

    // A date field's picker opens at the field's date; a touch beside it and "取消" leave the field
    // as it was, "确定" writes the turned date into that field only, and the next opening starts
    // at it.
    void dates()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, tag);
        MerBaseView *view = open(false);
        QVERIFY(view);
        view->setValues({{"cRegisterExpiration", "2049/12/31"}, {"cTaxCerDuedate", "2049/12/31"},
                         {"cOrgNumDuedate", "2049/12/31"}});
        view->showPage(3);
        QTRY_VERIFY(!view->waitHud()->isShowing());

        auto *field = view->findChild<DIYSelectField *>(fieldName);
        QVERIFY(field);
        QCOMPARE(field->tag(), tag);
        auto openPicker = [view, field] {
            UiTest::tap(field);
            return QTest::qWaitFor([view] { return view->datePicker() && view->datePicker()->isVisible(); });
        };
        // Each way to leave the picker, turned to another day first.
        for (const QString &leave : {QStringLiteral("beside"), QStringLiteral("datePickerCancel")}) {
            QVERIFY(openPicker());
            QCOMPARE(view->datePicker()->tag(), tag + 1);
            QCOMPARE(view->datePicker()->date().date(), QDate(2049, 12, 31));
            view->datePicker()->setDate(QDateTime(QDate(2031, 3, 9), QTime(12, 0)));
            if (leave == QStringLiteral("beside")) {
                QWidget *background = openBackdrop(view);
                QVERIFY(background);
                UiTest::tapAt(background, QPoint(10, 10));
            } else {
                UiTest::tap(openBackdrop(view, leave));
            }
            QTRY_VERIFY(!view->datePicker());
            QVERIFY(!openBackdrop(view));
            QCOMPARE(field->title(), QStringLiteral("2049/12/31"));
        }

        QVERIFY(openPicker());
        view->datePicker()->setDate(QDateTime(QDate(2031, 3, 9), QTime(12, 0)));
        UiTest::tap(openBackdrop(view, "datePickerDone"));
        QTRY_VERIFY(!view->datePicker());
        QVERIFY(!openBackdrop(view));
        QCOMPARE(field->title(), QStringLiteral("2031/03/09"));
        for (DIYSelectField *other : {view->cRegisterExpirationField(), view->cTaxCerDuedateField(), view->cOrgNumDuedateField()})
            if (other != field)
                QCOMPARE(other->title(), QStringLiteral("2049/12/31"));
        QVERIFY(openPicker());
        QCOMPARE(view->datePicker()->date().date(), QDate(2031, 3, 9));
    }
};

FIELDPAD_TEST_MAIN(TestMerBaseView)
#include "tst_merbaseview.moc"

// The province → city → county lists without any widget, against the demo back end over real
// HTTP: what each way of preselecting chooses and which lists it asks for, late and out-of-order
// answers, a failed or refused level asked for again, empty lists and an expired sign-in.
#include "RegionCascade.h"
#ifdef QWIDGET_H
#error "RegionCascade.h pulls in a widget header"
#endif

#include "BackEndTest.h"
#include "MerchantApplicationAnswers.h"
#include "Session.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using namespace MerchantApplicationAnswers;

namespace {

using Level = RegionCascade::Level;
using Preselect = RegionCascade::Preselect;
using Plan = RegionCascade::Plan;

const QString &actionOf(Level level)
{
    static const QString actions[] = {ProvinceAction, CityAction, CountyAction};
    return actions[level];
}

QStringList chosenCodes(const RegionCascade &cascade)
{
    return {cascade.choice(RegionCascade::Province).code, cascade.choice(RegionCascade::City).code,
            cascade.choice(RegionCascade::County).code};
}

SandboxServer::ScriptedAnswer delayed(SandboxServer::ScriptedAnswer answer, int delayMs)
{
    answer.delayMs = delayMs;
    return answer;
}

} // namespace

Q_DECLARE_METATYPE(RegionCascade::Plan)
Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)

class TestRegionCascade : public BackEndTest
{
    Q_OBJECT

public:
    TestRegionCascade()
        : BackEndTest(BackEnd::Demo, TestUsers::ZhangWei)
    {
    }

private:
    // Waits until the counties have been taken (or a load stopped).
    static bool waitForEnd(QSignalSpy &finished)
    {
        return QTest::qWaitFor(
            [&finished] {
                for (const QList<QVariant> &args : finished)
                    if (args.at(1).toBool())
                        return true;
                return false;
            },
            5000);
    }

private Q_SLOTS:
    void preselection_data()
    {
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<QStringList>("held"); // province, city and county codes held before
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("cityQuery"); // provinceCode of the city request
        QTest::addColumn<QString>("countyQuery"); // cityCode of the county request

        const auto byName = [](const char *p, const char *c, const char *a) {
            return Plan {Preselect::byName(QString::fromUtf8(p)), Preselect::byName(QString::fromUtf8(c)),
                         Preselect::byName(QString::fromUtf8(a))};
        };
        const Plan first {Preselect::first(), Preselect::first(), Preselect::first()};
        const Plan keep {Preselect::keep(), Preselect::keep(), Preselect::keep()};
        const QStringList none {QString(), QString(), QString()};

        QTest::newRow("first entries") << first << none << QStringList {"110000", "110100", "110101"} << "110000"
                                       << "110100";
        QTest::newRow("whole names") << byName("河南省", "郑州市", "金水区") << none
                                     << QStringList {"410000", "410100", "410105"} << "410000" << "410100";
        // The whole name of the second of two provinces with the same first character.
        QTest::newRow("whole name beats first character")
            << byName("河南省", "洛阳市", "西工区") << none << QStringList {"410000", "410300", "410303"} << "410000"
            << "410300";
        // Not a whole name: the first province beginning with "河" is Hebei, listed first.
        QTest::newRow("first character") << byName("河南", "保定", "莲池") << none
                                         << QStringList {"130000", "130600", "130606"} << "130000" << "130600";
        QTest::newRow("no match: first entries") << byName("广东省", "广州市", "天河区") << none
                                                 << QStringList {"110000", "110100", "110101"} << "110000" << "110100";
        QTest::newRow("empty names: first entries") << byName("", "", "") << none
                                                    << QStringList {"110000", "110100", "110101"} << "110000" << "110100";
        QTest::newRow("held codes drive the loads, nothing chosen")
            << keep << QStringList {"410000", "410300", "410303"} << QStringList {"410000", "410300", "410303"}
            << "410000" << "410300";
        QTest::newRow("nothing held: the first province's cities, nothing chosen")
            << keep << none << none << "110000" << "110100";
        QTest::newRow("by code")
            << Plan {Preselect::byCode("130000"), Preselect::byCode("130600"), Preselect::byCode("130606")} << none
            << QStringList {"130000", "130600", "130606"} << "130000" << "130600";
        // A record's own codes (a branch's material): its province as it has it, the lists below
        // by code, else their first entries.
        const auto byRecord = [](const char *p, const char *c, const char *a) {
            return Plan {Preselect::byRecordCode(p), Preselect::byCodeOrFirst(c), Preselect::byCodeOrFirst(a)};
        };
        QTest::newRow("record codes all listed") << byRecord("410000", "410300", "410303")
                                                 << QStringList {"410000", "410300", "410303"}
                                                 << QStringList {"410000", "410300", "410303"} << "410000" << "410300";
        QTest::newRow("record city of another province: first city and county")
            << byRecord("410000", "110100", "110101") << QStringList {"410000", "110100", "110101"}
            << QStringList {"410000", "410100", "410102"} << "410000" << "410100";
    }

    // A record without a province asks for the cities of the empty code, as the record has it,
    // and a list that comes back empty leaves the levels below without a choice instead of one
    // read past its end.
    void recordWithoutProvince()
    {
        RegionCascade cascade;
        cascade.setChoice(RegionCascade::City, {QStringLiteral("held"), QStringLiteral("410300")});
        cascade.setChoice(RegionCascade::County, {QStringLiteral("held"), QStringLiteral("410303")});
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        cascade.loadProvinces({Preselect::byRecordCode(QString()), Preselect::byCodeOrFirst("410300"),
                               Preselect::byCodeOrFirst("410303")});
        QVERIFY(waitForEnd(finished));
        const auto cityRequest = m_backend.waitForRequest(CityAction);
        QVERIFY(cityRequest);
        QVERIFY(cityRequest->hasQueryKey("provinceCode"));
        QCOMPARE(cityRequest->queryValue("provinceCode"), QString(""));
        QVERIFY(cascade.names(RegionCascade::City).isEmpty());
        QCOMPARE(chosenCodes(cascade), (QStringList {QString(), QString(), QString()}));
        QCOMPARE(cascade.choice(RegionCascade::Province).name, QString());
        QVERIFY(m_backend->requestsFor(CountyAction).isEmpty());
    }

    void preselection()
    {
        QFETCH(Plan, plan);
        QFETCH(QStringList, held);
        QFETCH(QStringList, chosen);
        QFETCH(QString, cityQuery);
        QFETCH(QString, countyQuery);

        RegionCascade cascade;
        for (int level = 0; level < RegionCascade::LevelCount; ++level)
            cascade.setChoice(Level(level), {held.at(level).isEmpty() ? QString() : QStringLiteral("held"), held.at(level)});
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        cascade.loadProvinces(plan);
        QVERIFY(waitForEnd(finished));
        QCOMPARE(finished.size(), 3);

        QCOMPARE(chosenCodes(cascade), chosen);
        const auto provinceRequest = m_backend.waitForRequest(ProvinceAction);
        QVERIFY(provinceRequest);
        QCOMPARE(provinceRequest->queryValue("userId"), TestUsers::ZhangWei.userId);
        QCOMPARE(provinceRequest->queryValue("orgCode"), TestUsers::ZhangWei.orgId);
        const auto cityRequest = m_backend.waitForRequest(CityAction);
        QVERIFY(cityRequest);
        QCOMPARE(cityRequest->queryValue("provinceCode"), cityQuery);
        const auto countyRequest = m_backend.waitForRequest(CountyAction);
        QVERIFY(countyRequest);
        QCOMPARE(countyRequest->queryValue("cityCode"), countyQuery);
        QCOMPARE(countyRequest->queryValue("orgCode"), TestUsers::ZhangWei.orgId);
        // Names come with their codes, in the back end's order.
        QCOMPARE(cascade.names(RegionCascade::Province),
                 (QStringList {"北京市", "河北省", "河南省", "上海市"}));
        QCOMPARE(cascade.codes(RegionCascade::Province), (QStringList {"110000", "130000", "410000", "310000"}));
        if (plan[0].kind != Preselect::Keep)
            QCOMPARE(cascade.choice(RegionCascade::Province).name,
                     cascade.names(RegionCascade::Province).at(cascade.codes(RegionCascade::Province).indexOf(chosen.at(0))));
    }

    // The position rule on its own: the whole name, else the first name with the same first
    // character; nothing for an empty name.
    void matchByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("whole") << "河南省" << 2;
        QTest::newRow("first character, first in order") << "河南" << 1;
        QTest::newRow("none") << "广东省" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void matchByName()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(RegionCascade::matchByName({"北京市", "河北省", "河南省", "上海市"}, name), index);
    }

    // Codes from the server travel escaped, like every value.
    void codesAreEscaped()
    {
        const QString path = RegionCascade::cityPath("10231", "41&x=1 #", "1100");
        QCOMPARE(path, QStringLiteral("region/getCityInfo?userId=10231&provinceCode=41%26x%3D1%20%23&orgCode=1100"));
    }

    // Two province loads out: the answer to the newer one is taken, whichever arrives last.
    void outOfOrderAnswers()
    {
        const QJsonArray older {province("旧省", "900000")};
        const QJsonArray newer {province("北京市", "110000")};
        m_backend->scriptSequence(ProvinceAction, {delayed(provinces(older), 700), provinces(newer)});

        RegionCascade cascade;
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        const Plan first {Preselect::first(), Preselect::first(), Preselect::first()};
        cascade.loadProvinces(first);
        QVERIFY(m_backend.waitForRequest(ProvinceAction));
        cascade.loadProvinces(first);
        QVERIFY(waitForEnd(finished));
        QCOMPARE(chosenCodes(cascade), (QStringList {"110000", "110100", "110101"}));
        // The older answer arrives after all: nothing changes.
        QTRY_COMPARE(m_backend->heldAnswers(), 0);
        QTest::qWait(300); // proves that nothing happens
        QCOMPARE(cascade.names(RegionCascade::Province), QStringList {"北京市"});
        QCOMPARE(chosenCodes(cascade), (QStringList {"110000", "110100", "110101"}));
        QCOMPARE(m_backend->requestsFor(CityAction).size(), 1);
    }

    // A city list asked for a province that is no longer chosen is not taken when it comes late.
    void lateAnswerBelowANewChoice()
    {
        // The Beijing cities come late; the user meanwhile picks Henan.
        SandboxServer::ScriptedAnswer lateCities = SandboxServer::json(QJsonObject {
            {QStringLiteral("status"), 1},
            {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
            {QStringLiteral("cityList"),
             QJsonArray {QJsonObject {{QStringLiteral("cityName"), QStringLiteral("北京市")},
                                      {QStringLiteral("cityCode"), QStringLiteral("110100")}}}}});
        const SandboxServer::ScriptedAnswer henanCities = SandboxServer::json(QJsonObject {
            {QStringLiteral("status"), 1},
            {QStringLiteral("statusInfo"), QStringLiteral("查询成功")},
            {QStringLiteral("cityList"),
             QJsonArray {QJsonObject {{QStringLiteral("cityName"), QStringLiteral("郑州市")},
                                      {QStringLiteral("cityCode"), QStringLiteral("410100")}},
                         QJsonObject {{QStringLiteral("cityName"), QStringLiteral("洛阳市")},
                                      {QStringLiteral("cityCode"), QStringLiteral("410300")}}}}});
        m_backend->scriptSequence(CityAction, {delayed(lateCities, 700), henanCities});

        RegionCascade cascade;
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        cascade.loadProvinces({Preselect::first(), Preselect::first(), Preselect::first()});
        QVERIFY(m_backend.waitForRequest(CityAction));
        QVERIFY(cascade.choose(RegionCascade::Province, 2));
        QVERIFY(cascade.isChosenByHand(RegionCascade::Province));
        QVERIFY(waitForEnd(finished));
        QCOMPARE(chosenCodes(cascade), (QStringList {"410000", "410100", "410102"}));
        QTRY_COMPARE(m_backend->heldAnswers(), 0);
        QTest::qWait(300); // proves that nothing happens
        QCOMPARE(chosenCodes(cascade), (QStringList {"410000", "410100", "410102"}));
        QCOMPARE(cascade.names(RegionCascade::City), (QStringList {"郑州市", "洛阳市"}));

        // A position that comes after the user's choice changes nothing and loads nothing.
        m_backend.clearRequests();
        QVERIFY(!cascade.preselectByName("北京市", "北京市", "东城区"));
        QCOMPARE(chosenCodes(cascade), (QStringList {"410000", "410100", "410102"}));
    }

    void failureThenRetry_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<SandboxServer::ScriptedAnswer>("failure");
        QTest::addColumn<QString>("text");
        for (int level = 0; level < RegionCascade::LevelCount; ++level) {
            const QByteArray name = QByteArray(QMetaEnum::fromType<Level>().valueToKey(level));
            QTest::newRow(QByteArray(name + ": refused").constData()) << level << SandboxServer::statusAnswer(0, QStringLiteral("机构无权限"))
                                              << "机构无权限";
            QTest::newRow(QByteArray(name + ": error page").constData()) << level << SandboxServer::errorPage(500) << "请求出错";
            SandboxServer::ScriptedAnswer dropped;
            dropped.dropConnection = true;
            QTest::newRow(QByteArray(name + ": connection dropped").constData()) << level << dropped << "请求出错";
        }
    }

    void failureThenRetry()
    {
        QFETCH(int, level);
        QFETCH(SandboxServer::ScriptedAnswer, failure);
        QFETCH(QString, text);
        m_backend->script(actionOf(Level(level)), failure);

        RegionCascade cascade;
        // What the form held stays through the failure.
        cascade.setChoice(Level(level), {QStringLiteral("已填"), QStringLiteral("999999")});
        QSignalSpy failed(&cascade, &RegionCascade::loadFailed);
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        const Plan first {Preselect::first(), Preselect::first(), Preselect::first()};
        cascade.loadProvinces(first);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).value<Level>(), Level(level));
        QCOMPARE(failed.first().at(1).toString(), text);
        QVERIFY(cascade.hasFailed(Level(level)));
        QCOMPARE(cascade.choice(Level(level)).code, QStringLiteral("999999"));
        for (int below = level + 1; below < RegionCascade::LevelCount; ++below)
            QVERIFY(m_backend->requestsFor(actionOf(Level(below))).isEmpty());
        // A refused list is gone: a choice from it is ignored.
        if (cascade.entries(Level(level)).isEmpty())
            QVERIFY(!cascade.choose(Level(level), 0));

        // Asked again (the back end answers again), the level loads with what it was asked for the first time and goes on.
        m_backend->clearScript(actionOf(Level(level)));
        QVERIFY(cascade.retry(Level(level)));
        QVERIFY(waitForEnd(finished));
        QVERIFY(!cascade.hasFailed(Level(level)));
        QCOMPARE(chosenCodes(cascade), (QStringList {"110000", "110100", "110101"}));
        QVERIFY(!cascade.retry(Level(level)));
    }

    // A status-1 answer with an empty list: the level is left empty, nothing is loaded below it
    // and nothing from another list stays chosen there.
    void emptyList()
    {
        m_backend->script(CityAction, SandboxServer::json(QJsonObject {{QStringLiteral("status"), 1},
                                                                       {QStringLiteral("statusInfo"), QStringLiteral("无数据")},
                                                                       {QStringLiteral("cityList"), QJsonArray {}}}));
        RegionCascade cascade;
        cascade.setChoice(RegionCascade::City, {QStringLiteral("旧城"), QStringLiteral("999900")});
        cascade.setChoice(RegionCascade::County, {QStringLiteral("旧区"), QStringLiteral("999901")});
        QSignalSpy finished(&cascade, &RegionCascade::loadFinished);
        cascade.loadProvinces({Preselect::first(), Preselect::first(), Preselect::first()});
        QVERIFY(waitForEnd(finished));
        QCOMPARE(finished.last().at(0).value<Level>(), RegionCascade::City);
        QCOMPARE(finished.last().at(2).toString(), QStringLiteral("无数据"));
        QCOMPARE(chosenCodes(cascade), (QStringList {"110000", "", ""}));
        QVERIFY(cascade.entries(RegionCascade::City).isEmpty());
        QVERIFY(!cascade.hasFailed(RegionCascade::City));
        QVERIFY(!cascade.choose(RegionCascade::City, 0));
        QVERIFY(m_backend->requestsFor(CountyAction).isEmpty());
    }

    // -1 in an answer, or in the text of a failed request: the session acts on it once; the
    // cascade says so and keeps its choices.
    void expiredSignIn_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::newRow("answer") << 200;
        QTest::newRow("failed request") << 500;
    }

    void expiredSignIn()
    {
        QFETCH(int, httpStatus);
        SandboxServer::ScriptedAnswer expiredAnswer = SandboxServer::expired();
        expiredAnswer.status = httpStatus;
        m_backend->script(CityAction, expiredAnswer);
        RegionCascade cascade;
        QSignalSpy expired(&cascade, &RegionCascade::expired);
        QSignalSpy failed(&cascade, &RegionCascade::loadFailed);
        cascade.loadProvinces({Preselect::first(), Preselect::first(), Preselect::first()});
        QTRY_COMPARE(expired.size(), 1);
        QCOMPARE(Session::instance()->state(), Session::State::Expired);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(cascade.choice(RegionCascade::Province).code, QStringLiteral("110000"));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestRegionCascade)
#include "tst_regioncascade.moc"

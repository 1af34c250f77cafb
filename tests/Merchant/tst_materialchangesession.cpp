// A branch's change of material in the making, without its screen, against the scripted back end
// over real HTTP: the change prepared from the form (the first empty required part named), sent
// with a request id of its own each time, filed once the back end has it (nothing more goes), sent
// again after a refusal, and, when its answer was lost, left in doubt until the user's word sends
// it again.
#include "BackEndTest.h"
#include "CoreTestMain.h"
#include "MaterialChangeSession.h"
#include "MerchantAnswers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using MerchantAnswers::ChangeMaterialAction;

Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)
Q_DECLARE_METATYPE(SubmissionJob::Outcome)

namespace {

const QVariantMap ChangingBranch {{"submerchantId", "S1100012"}, {"briefName", "知春路店"}, {"tel", "13911023456"},
                                  {"province", "110000"},        {"city", "110100"},        {"county", "110108"}};

// The branch's form with what the user has to add.
MerchantBaseInfoChange::Form completedChange()
{
    MerchantBaseInfoChange::Form form = MerchantBaseInfoChange::prefilled(ChangingBranch);
    form.contactPerson = QStringLiteral("陈丽");
    form.contactTel = QStringLiteral("010-62510003");
    form.road = QStringLiteral("知春路");
    form.houseNumber = QStringLiteral("49号");
    form.addrestLast = QStringLiteral("希格玛大厦1层");
    return form;
}

} // namespace

class TestMaterialChangeSession : public BackEndTest
{
    Q_OBJECT

public:
    TestMaterialChangeSession() : BackEndTest(BackEnd::Scripted, TestUsers::ZhangWei) { }

private:
    std::optional<SubmissionJob::Result> send(MaterialChangeSession &session, bool resendInDoubt)
    {
        std::optional<SubmissionJob::Result> ended;
        if (!session.send(resendInDoubt, this, {{}, {}, [&ended](const SubmissionJob::Result &result) { ended = result; }}))
            return std::nullopt;
        // Another tap while it is out sends nothing.
        if (!session.isSending() || session.send(resendInDoubt, this, {}))
            return std::nullopt;
        if (!QTest::qWaitFor([&ended] { return ended.has_value(); }, 15000))
            return std::nullopt;
        return ended;
    }

private Q_SLOTS:
    void firstAnswer_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<SubmissionJob::Outcome>("outcome");
        QTest::newRow("filed") << SandboxServer::statusAnswer(1, "提交成功") << SubmissionJob::Outcome::Done;
        QTest::newRow("refused") << SandboxServer::statusAnswer(0, "分店不存在") << SubmissionJob::Outcome::TextRefused;
        QTest::newRow("answer lost") << SandboxServer::errorPage(502) << SubmissionJob::Outcome::InDoubt;
    }

    void firstAnswer()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(SubmissionJob::Outcome, outcome);
        MaterialChangeSession session;
        session.setBranch(ChangingBranch, QStringLiteral("C1100054110001"), TestUsers::storedRecord(TestUsers::ZhangWei));
        MerchantBaseInfoChange::Form form = completedChange();
        form.addrestLast.clear();
        QCOMPARE(session.prepare(form, QDateTime::currentDateTime()), std::optional<QString>("addrestLast"));
        QCOMPARE(session.prepare(completedChange(), QDateTime::currentDateTime()), std::optional<QString>());
        session.setAtSite(false);

        m_backend->script(ChangeMaterialAction, answer);
        const auto first = send(session, false);
        QVERIFY(first);
        QCOMPARE(first->outcome, outcome);
        const auto posted = m_backend->requestsFor(ChangeMaterialAction);
        QCOMPARE(posted.size(), 1);
        const QJsonObject bean = MerchantAnswers::changeBeanOf(posted.first());
        QCOMPARE(bean.value("reqNo"), bean.value("id"));
        QCOMPARE(bean.value("customerId").toString(), QStringLiteral("C1100054110001"));
        QCOMPARE(bean.value("sysCreatePerson").toString(), QStringLiteral("10231"));
        QCOMPARE(bean.value("latitude").toString(), QStringLiteral("0"));
        QCOMPARE(session.isFiled(), outcome == SubmissionJob::Outcome::Done);

        m_backend->script(ChangeMaterialAction, SandboxServer::statusAnswer(1, "提交成功"));
        if (outcome == SubmissionJob::Outcome::Done) {
            // Filed: nothing more goes from this form.
            QVERIFY(!session.send(false, this, {}));
            QCOMPARE(m_backend->requestsFor(ChangeMaterialAction).size(), 1);
            return;
        }
        const bool inDoubt = outcome == SubmissionJob::Outcome::InDoubt;
        QCOMPARE(session.isInDoubt(), inDoubt);
        QCOMPARE(session.isLocked(), inDoubt);
        // A form changed since: a change in doubt goes as it went all the same.
        MerchantBaseInfoChange::Form changed = completedChange();
        changed.addrestLast = QStringLiteral("希格玛大厦2层");
        QCOMPARE(session.prepare(changed, QDateTime::currentDateTime()), std::optional<QString>());
        if (inDoubt) {
            // The back end may have it: only the user's word sends it again.
            const auto kept = send(session, false);
            QVERIFY(kept);
            QCOMPARE(kept->outcome, SubmissionJob::Outcome::InDoubt);
            QCOMPARE(m_backend->requestsFor(ChangeMaterialAction).size(), 1);
        }
        const auto again = send(session, inDoubt);
        QVERIFY(again);
        QCOMPARE(again->outcome, SubmissionJob::Outcome::Done);
        QVERIFY(session.isFiled());
        QVERIFY(!session.isInDoubt());
        const auto both = m_backend->requestsFor(ChangeMaterialAction);
        QCOMPARE(both.size(), 2);
        const QJsonObject resent = MerchantAnswers::changeBeanOf(both.at(1));
        if (inDoubt) {
            QCOMPARE(both.at(1).target, both.at(0).target);
            QCOMPARE(QJsonDocument::fromJson(both.at(1).body), QJsonDocument::fromJson(both.at(0).body));
        } else {
            QVERIFY(resent.value("id") != bean.value("id"));
            QCOMPARE(resent.value("addrestLast").toString(), QStringLiteral("希格玛大厦2层"));
        }
    }
};

FIELDPAD_CORE_TEST_MAIN(TestMaterialChangeSession)
#include "tst_materialchangesession.moc"

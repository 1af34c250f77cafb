// A list that fetches its own rows, without any screen: what each answer does to the rows shown
// and to the status the screen reads, the newest query winning over a late answer, and -1 going
// to the session.
#include "RemoteListModel.h"
// A list model stays free of widgets: it is tested, and may be used, without a screen.
#ifdef QWIDGET_H
#error "RemoteListModel.h pulls in a widget header"
#endif

#include "BackEndTest.h"
#include "CoreTestMain.h"
#include "NetworkAgent.h"
#include "Session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

namespace {

using Status = RemoteListModel::Status;

constexpr auto Action = "businessManage/getStockMerchantInfo";

// An answer that takes its time.
SandboxServer::ScriptedAnswer slow(SandboxServer::ScriptedAnswer answer, int delayMs)
{
    answer.delayMs = delayMs;
    return answer;
}

RemoteCall::Request query(const QString &name)
{
    RemoteCall::Request request;
    request.path = QString::fromLatin1(Action) + QStringLiteral("?name=") + name;
    return request;
}

QStringList names(const RemoteListModel &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row).data().toString();
    return shown;
}

// The first two rows every case starts from.
const QByteArray TwoRows = R"({"status":1,"statusInfo":"查询成功","stockMerchantList":[{"name":"甲店"},{"name":"乙店"}]})";

} // namespace

Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)
Q_DECLARE_METATYPE(RemoteListModel::Status)

class TestRemoteListModel : public BackEndTest
{
    Q_OBJECT

public:
    TestRemoteListModel()
        : BackEndTest(BackEnd::Scripted)
    {
    }

private:
    // Every answer out has come and whatever it set off (rows made on a worker) has been handed on.
    static bool everyAnswerTaken()
    {
        if (!QTest::qWaitFor([] { return NetworkAgent::sharedNetworkAgent()->getsInFlight() == 0; }, 5000))
            return false;
        if (!QThreadPool::globalInstance()->waitForDone(5000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        BackEndTest::initTestCase();
        // A time-out within the test, not after a minute.
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(600, 600);
    }

    // What the second query's answer leaves on screen: a success its rows (none for an answer
    // without the list), anything else the rows of the first, with the text that says why.
    void secondAnswer_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("sessionExpires");

        const auto json = [](const char *body) { return SandboxServer::json(QByteArray(body)); };
        const QStringList kept {"甲店", "乙店"};
        const QString failed = AnswerEnvelope::requestFailedText();
        QTest::newRow("rows")
            << json(R"({"status":1,"statusInfo":"查询成功","stockMerchantList":[{"name":"丙店"},{"name":null},{"name":30001}]})")
            << Status::Loaded << "查询成功" << QStringList {"丙店", "", "30001"} << false;
        QTest::newRow("no rows") << json(R"({"status":1,"statusInfo":"查询成功","stockMerchantList":[]})")
                                 << Status::Loaded << "查询成功" << QStringList() << false;
        QTest::newRow("success without the list") << json(R"({"status":1,"statusInfo":"无匹配商户"})")
                                                  << Status::Loaded << "无匹配商户" << QStringList() << false;
        QTest::newRow("refused") << json(R"({"status":0,"statusInfo":"没有权限","stockMerchantList":[{"name":"丁店"}]})")
                                 << Status::Refused << "没有权限" << kept << false;
        QTest::newRow("no status") << json(R"({"stockMerchantList":[{"name":"丁店"}]})") << Status::Refused << failed
                                   << kept << false;
        QTest::newRow("expired") << SandboxServer::expired() << Status::Expired << "登录已失效，请重新登录" << kept << true;
        QTest::newRow("error page") << SandboxServer::errorPage(500) << Status::Failed << failed << kept << false;
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        QTest::newRow("time-out") << silent << Status::Failed << failed << kept << false;
    }

    void secondAnswer()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        QFETCH(Status, status);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(bool, sessionExpires);

        Session::instance()->begin();
        QSignalSpy ended(Session::instance(), &Session::ended);
        RemoteListModel model(QStringLiteral("name"), QStringLiteral("stockMerchantList"));
        QCOMPARE(model.status(), Status::Idle);
        QSignalSpy finished(&model, &RemoteListModel::finished);

        m_backend->script(Action, SandboxServer::json(TwoRows));
        model.refresh(query(QStringLiteral("a")));
        QCOMPARE(model.status(), Status::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(model.status(), Status::Loaded);
        QCOMPARE(names(model), (QStringList {"甲店", "乙店"}));

        m_backend->script(Action, answer);
        model.refresh(query(QStringLiteral("b")));
        QCOMPARE(model.status(), Status::Loading);
        QCOMPARE(model.statusText(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 5000);
        QCOMPARE(model.status(), status);
        QCOMPARE(model.statusText(), text);
        QCOMPARE(names(model), rows);
        // -1 has gone to the session, once, before the list heard of it.
        QCOMPARE(ended.size(), sessionExpires ? 1 : 0);
        QCOMPARE(Session::instance()->state(), sessionExpires ? Session::State::Expired : Session::State::SignedIn);
    }

    // The user searches again before the first answer: the later query's rows stay, even when the
    // earlier answer arrives after them, whatever that answer says.
    void lateAnswerDropped_data()
    {
        QTest::addColumn<QByteArray>("late");
        QTest::newRow("late rows") << QByteArray(TwoRows);
        QTest::newRow("late refusal") << QByteArray(R"({"status":0,"statusInfo":"没有权限"})");
    }

    void lateAnswerDropped()
    {
        QFETCH(QByteArray, late);
        RemoteListModel model(QStringLiteral("name"), QStringLiteral("stockMerchantList"));
        QSignalSpy finished(&model, &RemoteListModel::finished);
        m_backend->scriptSequence(
            Action, {slow(SandboxServer::json(late), 400),
                     SandboxServer::json(QByteArray(R"({"status":1,"statusInfo":"第二次","stockMerchantList":[{"name":"丙店"}]})"))});
        model.refresh(query(QStringLiteral("a")));
        QVERIFY(m_backend.waitForRequest(QString::fromLatin1(Action)));
        model.refresh(query(QStringLiteral("b")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(names(model), QStringList {"丙店"});
        // Both answers are in once the server has served the delayed one; the list has not moved.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->requests().size(), 2, 5000);
        QVERIFY(everyAnswerTaken());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(model.status(), Status::Loaded);
        QCOMPARE(model.statusText(), QStringLiteral("第二次"));
        QCOMPARE(names(model), QStringList {"丙店"});
    }

    // A model that goes while its rows are being made takes nothing and crashes nothing; nor does
    // one whose query was cancelled.
    void goneOrCancelledTakesNothing()
    {
        m_backend->script(Action, slow(SandboxServer::json(TwoRows), 100));
        auto *gone = new RemoteListModel(QStringLiteral("name"), QStringLiteral("stockMerchantList"));
        gone->refresh(query(QStringLiteral("a")));
        RemoteListModel cancelled(QStringLiteral("name"), QStringLiteral("stockMerchantList"));
        QSignalSpy finished(&cancelled, &RemoteListModel::finished);
        cancelled.refresh(query(QStringLiteral("a")));
        cancelled.cancel();
        delete gone;
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->requests().size(), 2, 5000);
        QVERIFY(everyAnswerTaken());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(cancelled.rowCount(), 0);
    }

    // A list read its own way (rows out of nested records), as the reader says.
    void rowsReader()
    {
        m_backend->script(Action, SandboxServer::json(QByteArray(
                                      R"({"status":1,"data":{"rows":[{"name":"戊店"},{"name":"己店"}]}})")));
        RemoteListModel model(QStringLiteral("name"), QStringLiteral("stockMerchantList"));
        model.setRowsReader([](const AnswerEnvelope &answer) {
            return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("rows")).toArray().toVariantList();
        });
        QSignalSpy finished(&model, &RemoteListModel::finished);
        model.refresh(query(QStringLiteral("a")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(names(model), (QStringList {"戊店", "己店"}));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestRemoteListModel)
#include "tst_remotelistmodel.moc"

// The sandbox's side of the work-order search and the returned work orders, asked over real HTTP
// with the app's own queries: the groups of an organisation in their answer's shape, the search
// by each field of its query, each demo user's returned work orders, and the expired sign-in.
#include "TaskActions.h"
#include "TestBackend.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

using TaskInfo::PersonScope;
using TaskInfo::TaskStateCode;

namespace {

// The first field of each identity is one of the user ids that init signs in, and returned maps
// its data row's user string back to one of these three; the third has a different organisation
// code from the other two.
const TaskActions::Own ZhangWei {"10231", "1100", "BJ0231", "张伟"};
const TaskActions::Own WangFang {"11408", "1100", "BJ1408", "王芳"};
const TaskActions::Own LiNa {"20517", "3100", "SH0517", "李娜"};

// Shape checks compare the keys against lists written in alphabetical order.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

// Derives from QObject rather than the shared sandbox base, so it owns its network manager and
// builds a fresh backend for every test function itself.
class TestSandboxTaskSearch : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    std::unique_ptr<TestBackend> m_backend;

    // Appends the already-encoded path to the backend's base address and waits up to five seconds.
    // A timeout only warns, and an unfinished or unparsable body gives an empty object, so the
    // comparisons that follow fail instead of the test hanging.
    QJsonObject ask(const QString &path)
    {
        // Strict parsing means the path must already be percent-encoded.
        QNetworkReply *reply = m_nam.get(QNetworkRequest(
            QUrl::fromEncoded(m_backend->server().baseUrl().toUtf8() + path.toUtf8(), QUrl::StrictMode)));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            qWarning() << "no answer to" << path;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        // The body has been read already, so the reply can go once control returns to the event
        // loop.
        reply->deleteLater();
        return answer;
    }

    // Returns the ids in the order the answer lists them, so comparisons with a list also check
    // the server's order. The identity defaults to the first demo user.
    QStringList found(const TaskActions::Search &search, const TaskActions::Own &own = ZhangWei)
    {
        QStringList ids;
        for (const QJsonValue &row : ask(TaskActions::searchList(own, search)).value("taskList").toArray())
            ids << row.toObject().value("id").toString();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        // A fresh backend for every test function, so a receipt or deletion in one test never
        // shows in the next.
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        m_backend->loadDemoData();
        // Requests from any user outside these three, or from one signed out as in expired, get
        // status -1.
        for (const char *userId : {"10231", "11408", "20517"})
            (*m_backend)->setSignedIn(QString::fromLatin1(userId), true);
    }

    void cleanup()
    {
        // Destroys the backend. The cached connections to its address are dropped so the next
        // test's requests open new ones to the next backend.
        m_backend.reset();
        m_nam.clearConnectionCache();
    }

    // "status" and "groupList" only, the groups of the asking user's organisation.
    void groups()
    {
        const QJsonObject answer = ask(TaskActions::groups(ZhangWei));
        // The answer must have exactly these two keys and nothing more.
        QCOMPARE(sortedKeys(answer), QStringList({"groupList", "status"}));
        QStringList names;
        for (const QJsonValue &group : answer.value("groupList").toArray()) {
            QCOMPARE(sortedKeys(group.toObject()), QStringList({"groupId", "groupName"}));
            names << group.toObject().value("groupName").toString();
        }
        // Compared as a list, so the groups must also come back in this order.
        QCOMPARE(names, QStringList({"海淀装机二组", "朝阳巡检一组", "西城维护组"}));
        // A user of the other organisation sees that organisation's single group.
        QCOMPARE(ask(TaskActions::groups(LiNa)).value("groupList").toArray().size(), 1);
    }

    // Every field of the search's query narrows what it finds.
    void searchFields_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("taskNo");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("ids");
        // Month bounds in the slash-separated form the query carries; the rows below run start,
        // end, state, scope and expected ids.
        const QString m1 = "2025/03/01", m31 = "2025/03/31";
        QTest::newRow("others' to do") << ""
                                       << "" << m1 << m31 << 1 << 2
                                       << QStringList {"30013", "30014", "30023", "30024", "30026"};
        // Adding a group id keeps only the two orders of that group out of the five found above.
        QTest::newRow("others' to do in a group") << "110002"
                                                  << "" << m1 << m31 << 1 << 2 << QStringList {"30023", "30024"};
        QTest::newRow("own in progress") << ""
                                         << "" << m1 << m31 << 2 << 1 << QStringList {"30007", "30008"};
        QTest::newRow("a number") << ""
                                  << "GD2025030013" << m1 << m31 << 4 << 0 << QStringList {"30013"};
        // A one-day range with start equal to end still finds the order of that day, so both
        // bounds are inclusive.
        QTest::newRow("one day") << ""
                                 << ""
                                 << "2025/03/16"
                                 << "2025/03/16" << 4 << 0 << QStringList {"30013"};
        // Swapped bounds give an empty list rather than an error.
        QTest::newRow("start after end") << ""
                                         << "" << m31 << m1 << 4 << 0 << QStringList();
        QTest::newRow("another month") << ""
                                       << ""
                                       << "2024/03/01"
                                       << "2024/03/31" << 4 << 0 << QStringList();
    }

    void searchFields()
    {
        QFETCH(QString, groupId);
        QFETCH(QString, taskNo);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, state);
        QFETCH(int, scope);
        QFETCH(QStringList, ids);
        // The data rows carry state and scope as plain ints, which are cast to the enums here.
        const TaskActions::Search search {groupId, taskNo, from, to, TaskStateCode(state), PersonScope(scope)};
        QCOMPARE(found(search), ids);
    }

    // A received work order is the receiver's from then on.
    void receiveMovesIt()
    {
        const TaskActions::Search others {"", "", "2025/03/01", "2025/03/31", TaskStateCode::Todo, PersonScope::Others};
        QVERIFY(found(others).contains("30013"));
        // The receipt must succeed with status 1 before the lists are searched again.
        QCOMPARE(ask(TaskActions::receive(ZhangWei, {{"id", "30013"}, {"userId", "11408"}})).value("status").toInt(),
                 1);
        // After receipt the order leaves others' to-do list and shows under the same dates with
        // the own scope.
        QVERIFY(!found(others).contains("30013"));
        TaskActions::Search own = others;
        own.scope = PersonScope::Own;
        QVERIFY(found(own).contains("30013"));
    }

    // Each demo user's returned work orders, states 7 and 8, with the back office's reasons; a
    // deleted one is gone.
    void returned_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("zhangwei") << "10231" << QStringList {"30011", "30012"};
        QTest::newRow("王芳") << "11408" << QStringList {"30017", "30031"};
        QTest::newRow("lina") << "20517" << QStringList {"30029", "30030"};
    }

    void returned()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, ids);
        // Any id other than the first two falls through to the third identity.
        const TaskActions::Own &own = user == "10231" ? ZhangWei : user == "11408" ? WangFang : LiNa;
        const QJsonObject answer = ask(TaskActions::returnedList(own));
        QCOMPARE(sortedKeys(answer), QStringList({"status", "statusInfo", "taskList"}));
        QStringList listed;
        QSet<QString> states;
        for (const QJsonValue &value : answer.value("taskList").toArray()) {
            const QJsonObject row = value.toObject();
            listed << row.value("id").toString();
            states << row.value("taskState").toString();
            QVERIFY(!row.value("dmrejectReason").toString().isEmpty());
            QVERIFY(!row.value("needEndDate").toString().isEmpty());
        }
        QCOMPARE(listed, ids);
        // States are compared as strings, and the two orders of each user together must cover both
        // 7 and 8.
        QCOMPARE(states, QSet<QString>({"7", "8"}));
        // Deleting the first returned order leaves exactly one of the two in a fresh returned
        // list.
        QCOMPARE(ask(TaskActions::deleteTasks(own, {ids.first()})).value("status").toInt(), 1);
        QCOMPARE(ask(TaskActions::returnedList(own)).value("taskList").toArray().size(), 1);
    }

    // Signed out: -1, the groups in their own shape.
    void expired()
    {
        (*m_backend)->setSignedIn("10231", false);
        // Even when signed out, the groups answer keeps its two-key shape and carries -1 in
        // status.
        const QJsonObject groups = ask(TaskActions::groups(ZhangWei));
        QCOMPARE(sortedKeys(groups), QStringList({"groupList", "status"}));
        QCOMPARE(groups.value("status").toInt(), -1);
        QCOMPARE(ask(TaskActions::returnedList(ZhangWei)).value("status").toInt(), -1);
        // A default-constructed search is enough, because the sign-in is checked whatever the
        // query holds.
        QCOMPARE(ask(TaskActions::searchList(ZhangWei, {})).value("status").toInt(), -1);
    }
};

FIELDPAD_TEST_MAIN(TestSandboxTaskSearch)
#include "tst_sandboxtasksearch.moc"

// The sandbox's work orders, asked over real HTTP with the app's own queries: the lists by state
// and person, the detail, the hand-overs that move a work order between people and keep its
// history, the colleague lookup's shape, the deletion of returned work orders, the search's
// groups and its search by each field, each demo user's returned work orders, and the expired
// sign-in.
#include "SandboxUsers.h"
#include "TaskActions.h"
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <memory>

using TaskInfo::PersonScope;
using TaskInfo::TaskStateCode;

namespace {

using SandboxUsers::ZhangWeiOwn;
using SandboxUsers::ZhaoLei;
// Li Na's identity as TaskActions::Own. Her user id 20517 is one of the four that init signs in,
// and the colleagues test expects her to be missing from Zhang Wei's lookup as another
// organisation.
const TaskActions::Own LiNaOwn {"20517", "3100", "SH0517", "李娜"};
// Wang Fang's identity. Only the returned test uses it; her id 11408 is also the holder that
// receiveMovesIt takes 30013 from.
const TaskActions::Own WangFangOwn {"11408", "1100", "BJ1408", "王芳"};
using SandboxUsers::ZhaoLeiColleague;

using SandboxUsers::idsOf;

// Sorts the keys so that each expected key list below can be written in one fixed alphabetical
// order, such as status, statusInfo, taskList, and compared whole.
QStringList keysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

// Each test function, and each data row, runs against a backend that init builds fresh and cleanup
// drops, so hand-overs, returns and deletions in one test never show in the next.
class TestSandboxWorkOrders : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    // Recreated by init before every test function and data row, and reset by cleanup after it.
    std::unique_ptr<TestBackend> m_backend;

    // Sends a GET for path on the current backend and waits until the reply finishes. A timeout
    // only logs a warning; the body is still read, and a missing or non-JSON body becomes an empty
    // object whose "status" reads as 0, the same value a refusal has.
    QJsonObject ask(const QString &path)
    {
        // The path is appended as already-encoded bytes in strict mode, so the percent-encoding
        // TaskActions produces reaches the server unchanged.
        QNetworkReply *reply = m_nam.get(QNetworkRequest(
            QUrl::fromEncoded(m_backend->server().baseUrl().toUtf8() + path.toUtf8(), QUrl::StrictMode)));
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            qWarning() << "no answer to" << path;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    // Ids in the user's own list for one state, taken through idsOf from the list answer.
    QStringList myList(const TaskActions::Own &own, TaskStateCode state)
    {
        return idsOf(ask(TaskActions::myTaskList(own, state)));
    }

    // Ids found by the search, asked as Zhang Wei unless another identity is given.
    QStringList found(const TaskActions::Search &search, const TaskActions::Own &own = ZhangWeiOwn)
    {
        return idsOf(ask(TaskActions::searchList(own, search)));
    }

private Q_SLOTS:
    // Starts the server, loads the demo data and signs in 10231, 10388, 20517 and 11408; expired
    // and expiredSearch sign 10231 out again to get the -1 answers.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        m_backend->loadDemoData();
        for (const char *userId : {"10231", "10388", "20517", "11408"})
            (*m_backend)->setSignedIn(QString::fromLatin1(userId), true);
    }

    // Clearing the connection cache keeps a kept-alive connection to this test's stopped server
    // from being reused by the next test's new one.
    void cleanup()
    {
        m_backend.reset();
        m_nam.clearConnectionCache();
    }

    // Each demo user's own work orders by state; "4" is every state, returned ones included.
    void lists_data()
    {
        // The state column is cast to TaskStateCode in lists, and count is the exact number of
        // rows expected.
        QTest::addColumn<QString>("userId");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("count");
        QTest::newRow("zhangwei to do") << "10231" << 1 << 6;
        QTest::newRow("zhangwei in progress") << "10231" << 2 << 2;
        QTest::newRow("zhangwei done") << "10231" << 3 << 2;
        // 12 is the 6 to do, 2 in progress and 2 done, plus the 2 returned orders that
        // deleteReturned finds with state 7 or above.
        QTest::newRow("zhangwei all") << "10231" << 4 << 12;
        QTest::newRow("lina to do") << "20517" << 1 << 3;
    }

    void lists()
    {
        QFETCH(QString, userId);
        QFETCH(int, state);
        QFETCH(int, count);
        // Any user id other than 10231 is asked as Li Na, so a row for a new user needs this
        // choice extended.
        const TaskActions::Own &own = userId == "10231" ? ZhangWeiOwn : LiNaOwn;
        const QJsonObject answer = ask(TaskActions::myTaskList(own, TaskStateCode(state)));
        // The list answer has exactly these three keys, and a status of 1 means it succeeded.
        QCOMPARE(keysOf(answer), QStringList({"status", "statusInfo", "taskList"}));
        QCOMPARE(answer.value("status").toInt(), 1);
        const QJsonArray rows = answer.value("taskList").toArray();
        QCOMPARE(rows.size(), count);
        for (const QJsonValue &row : rows) {
            QCOMPARE(row.toObject().value("userId").toString(), userId);
            // State 4 spans every state, so the per-row state check applies only to single-state
            // rows.
            if (state != 4)
                QCOMPARE(row.toObject().value("taskState").toString(), QString::number(state));
            QVERIFY(!row.toObject().value("statusInfo").toString().isEmpty());
        }
    }

    // The detail answers its text under "statusinfo" and the whole record.
    void detail()
    {
        // The detail is asked with a user id and a task id besides the identity.
        const QJsonObject answer = ask(TaskActions::detail("10231", "30002", ZhangWeiOwn));
        // Unlike the list, the detail spells its text key in lower case, "statusinfo".
        QCOMPARE(keysOf(answer), QStringList({"jsonData", "status", "statusinfo"}));
        const QJsonObject record = answer.value("jsonData").toArray().first().toObject();
        QCOMPARE(record.value("taskId").toString(), QStringLiteral("30002"));
        // Demo order 30002 carries two hand-over entries in its history.
        QCOMPARE(record.value("changeReason").toArray().size(), 2);
        QVERIFY(!record.value("terminalList").toArray().first().toObject().value("deviceInfoList").toArray().isEmpty());
        // An unknown task id gets status 0, not an empty record.
        QCOMPARE(ask(TaskActions::detail("10231", "99999", ZhangWeiOwn)).value("status").toInt(), 0);
    }

    // A forward moves the order to the colleague with its history; the colleague can receive
    // another's order; a return takes it out of every list. Only the holder's to-do orders move.
    void handOvers()
    {
        // The reason holds '&' and '=', and the history check below expects it back verbatim,
        // which needs those characters encoded in the query.
        QJsonObject sent = ask(TaskActions::forward(ZhangWeiOwn, ZhaoLeiColleague, "30001", "改约 a&b=c"));
        QCOMPARE(keysOf(sent), QStringList({"status", "statusInfo"}));
        QCOMPARE(sent.value("status").toInt(), 1);
        QVERIFY(!myList(ZhangWeiOwn, TaskStateCode::Todo).contains("30001"));
        QVERIFY(myList(ZhaoLei, TaskStateCode::Todo).contains("30001"));
        // The detail is asked under user id 10388, the new holder, while the identity is still
        // Zhang Wei's.
        const QJsonArray history = ask(TaskActions::detail("10388", "30001", ZhangWeiOwn))
                                       .value("jsonData")
                                       .toArray()
                                       .first()
                                       .toObject()
                                       .value("changeReason")
                                       .toArray();
        // The forward appends an entry as the last element of changeReason, holding the reason and
        // the sender's and receiver's names.
        QCOMPARE(history.last().toObject().value("changeReason").toString(), QStringLiteral("改约 a&b=c"));
        QCOMPARE(history.last().toObject().value("userSendName").toString(), QStringLiteral("张伟"));
        QCOMPARE(history.last().toObject().value("userRecvName").toString(), QStringLiteral("赵磊"));

        // Not the holder any more, and no reason: refused.
        QCOMPARE(ask(TaskActions::forward(ZhangWeiOwn, ZhaoLeiColleague, "30001", "x")).value("status").toInt(), 0);
        // Zhao Lei does hold 30001 now, so this refusal comes from the empty reason alone.
        QCOMPARE(ask(TaskActions::forward(ZhaoLei, {{"userId", "10231"}}, "30001", "")).value("status").toInt(), 0);

        // Received back from its holder; asking with the wrong holder is refused.
        QCOMPARE(ask(TaskActions::receive(ZhangWeiOwn, {{"id", "30001"}, {"userId", "10415"}})).value("status").toInt(),
                 0);
        // Naming the real holder, 10388, makes the receive succeed, and 30001 is back in Zhang
        // Wei's to-do list.
        QCOMPARE(ask(TaskActions::receive(ZhangWeiOwn, {{"id", "30001"}, {"userId", "10388"}})).value("status").toInt(),
                 1);
        QVERIFY(myList(ZhangWeiOwn, TaskStateCode::Todo).contains("30001"));

        // A return accepts an empty reason, unlike a forward, and takes 30002 out even of the
        // all-states list.
        QCOMPARE(ask(TaskActions::returnTask(ZhangWeiOwn, "30002", "")).value("status").toInt(), 1);
        QVERIFY(!myList(ZhangWeiOwn, TaskStateCode::All).contains("30002"));
        // 30007 is in progress, so the return is refused.
        QCOMPARE(ask(TaskActions::returnTask(ZhangWeiOwn, "30007", "")).value("status").toInt(), 0); // in progress
        // Exactly one taskReturn entry is kept, from the return of 30002.
        QCOMPARE((*m_backend)->kept("taskReturn").size(), 1);
    }

    // The lookup answers a list and a text, no status; never the user asking.
    void colleagues()
    {
        // An empty filter asks for every colleague in the asker's organisation.
        const QJsonObject all = ask(TaskActions::colleagues(ZhangWeiOwn, ""));
        QCOMPARE(keysOf(all), QStringList({"jsonData", "statusInfo"}));
        QStringList names;
        for (const QJsonValue &c : all.value("jsonData").toArray()) {
            // Each colleague entry has exactly these three keys.
            QCOMPARE(keysOf(c.toObject()), QStringList({"branchUserId", "userId", "userName"}));
            names << c.toObject().value("userName").toString();
        }
        QVERIFY(names.contains("赵磊"));
        QVERIFY(names.contains("王芳"));
        QVERIFY(!names.contains("张伟"));
        QVERIFY(!names.contains("李娜")); // another organisation
        // The filter "赵" matches Zhao Lei alone, id 10388.
        const QJsonArray found = ask(TaskActions::colleagues(ZhangWeiOwn, "赵")).value("jsonData").toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("userId").toString(), QStringLiteral("10388"));
    }

    // Only one's own returned work orders can be deleted.
    void deleteReturned()
    {
        // Returned orders are the rows with state 7 or above; Zhang Wei has two.
        QStringList returned;
        for (const QJsonValue &row :
             ask(TaskActions::myTaskList(ZhangWeiOwn, TaskStateCode::All)).value("taskList").toArray())
            if (row.toObject().value("taskState").toString().toInt() >= 7)
                returned << row.toObject().value("id").toString();
        QCOMPARE(returned.size(), 2);
        // A request that also names a to-do order, 30001, is refused with status 0.
        QCOMPARE(ask(TaskActions::deleteTasks(ZhangWeiOwn, {returned.first(), "30001"})).value("status").toInt(), 0);
        QCOMPARE(ask(TaskActions::deleteTasks(ZhangWeiOwn, returned)).value("status").toInt(), 1);
        // After both returned orders are deleted, 12 − 2 = 10 rows remain.
        QCOMPARE(myList(ZhangWeiOwn, TaskStateCode::All).size(), 10);
    }

    // Signed out: every action answers -1, the detail with its own text key.
    void expired()
    {
        (*m_backend)->setSignedIn("10231", false);
        // Only 10231 is signed out; every action here is asked as that user and must answer -1
        // with a "statusInfo" key.
        for (const QString &path :
             {TaskActions::myTaskList(ZhangWeiOwn, TaskStateCode::Todo),
              TaskActions::forward(ZhangWeiOwn, ZhaoLeiColleague, "30001", "x"), TaskActions::colleagues(ZhangWeiOwn, ""),
              TaskActions::deleteTasks(ZhangWeiOwn, {"30011"})}) {
            const QJsonObject answer = ask(path);
            QCOMPARE(answer.value("status").toInt(), -1);
            QVERIFY(answer.contains("statusInfo"));
        }
        // The detail keeps its lower-case "statusinfo" key on -1 too.
        const QJsonObject detail = ask(TaskActions::detail("10231", "30001", ZhangWeiOwn));
        QCOMPARE(detail.value("status").toInt(), -1);
        QVERIFY(detail.contains("statusinfo"));
    }

    // "status" and "groupList" only, the groups of the asking user's organisation.
    void groups()
    {
        // The groups answer has no text key, only "status" and "groupList".
        const QJsonObject answer = ask(TaskActions::groups(ZhangWeiOwn));
        QCOMPARE(keysOf(answer), QStringList({"groupList", "status"}));
        QStringList names;
        for (const QJsonValue &group : answer.value("groupList").toArray()) {
            QCOMPARE(keysOf(group.toObject()), QStringList({"groupId", "groupName"}));
            names << group.toObject().value("groupName").toString();
        }
        // The order is compared as well, so these three groups must come back in exactly this
        // order.
        QCOMPARE(names, QStringList({"海淀装机二组", "朝阳巡检一组", "西城维护组"}));
        // Li Na's organisation has a single group.
        QCOMPARE(ask(TaskActions::groups(LiNaOwn)).value("groupList").toArray().size(), 1);
    }

    // Every field of the search's query narrows what it finds.
    void searchFields_data()
    {
        // The columns follow the order of TaskActions::Search's fields, which searchFields fills
        // in that order.
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("taskNo");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("ids");
        // March 2025 in the yyyy/MM/dd form the search's dates use.
        const QString m1 = "2025/03/01", m31 = "2025/03/31";
        QTest::newRow("others' to do") << ""
                                       << "" << m1 << m31 << 1 << 2
                                       << QStringList {"30013", "30014", "30023", "30024", "30026"};
        // Group 110002 narrows the five others' to-do orders to two.
        QTest::newRow("others' to do in a group") << "110002"
                                                  << "" << m1 << m31 << 1 << 2 << QStringList {"30023", "30024"};
        QTest::newRow("own in progress") << ""
                                         << "" << m1 << m31 << 2 << 1 << QStringList {"30007", "30008"};
        // A work order number finds its one order across all states.
        QTest::newRow("a number") << ""
                                  << "GD2025030013" << m1 << m31 << 4 << 0 << QStringList {"30013"};
        // With both bounds on 2025/03/16 the day counts as inside the range, and 30013 is found.
        QTest::newRow("one day") << ""
                                 << ""
                                 << "2025/03/16"
                                 << "2025/03/16" << 4 << 0 << QStringList {"30013"};
        // A start after the end finds nothing rather than being refused; the comparison only sees
        // ids.
        QTest::newRow("start after end") << ""
                                         << "" << m31 << m1 << 4 << 0 << QStringList();
        // A few demo work orders are dispatched on the sandbox's own days, so that the search finds
        // them on the dates it opens with.
        const QString today = QDate::currentDate().toString("yyyy/MM/dd");
        // Today and yesterday are worked out when the rows are built, matching the demo orders
        // that are dispatched relative to the current date.
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy/MM/dd");
        QTest::newRow("today") << ""
                               << "" << today << today << 1 << 2 << QStringList {"30032", "30033"};
        // Widening the range back to yesterday adds 30035 to the two found for today.
        QTest::newRow("since yesterday") << ""
                                         << "" << yesterday << today << 1 << 2
                                         << QStringList {"30032", "30033", "30035"};
        // A month with no demo orders finds nothing.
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
        const TaskActions::Search search {groupId, taskNo, from, to, TaskStateCode(state), PersonScope(scope)};
        // QCOMPARE on string lists checks order as well as content, so the ids must come back in
        // the listed order.
        QCOMPARE(found(search), ids);
    }

    // A received work order is the receiver's from then on.
    void receiveMovesIt()
    {
        // The same query as the "others' to do" row, which finds 30013 among the five.
        const TaskActions::Search others {"", "", "2025/03/01", "2025/03/31", TaskStateCode::Todo, PersonScope::Others};
        QVERIFY(found(others).contains("30013"));
        // Zhang Wei receives 30013 from its holder, 11408.
        QCOMPARE(ask(TaskActions::receive(ZhangWeiOwn, {{"id", "30013"}, {"userId", "11408"}})).value("status").toInt(),
                 1);
        QVERIFY(!found(others).contains("30013"));
        TaskActions::Search own = others;
        // Only the scope changes, so the two searches differ just in whose orders they cover.
        own.scope = PersonScope::Own;
        QVERIFY(found(own).contains("30013"));
    }

    // Each demo user's returned work orders, states 7 and 8, with the back office's reasons, and
    // as many on the home tile; a deleted one is gone from both.
    void returned_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("ids");
        // Each user has two returned orders, and the listed order is compared.
        QTest::newRow("zhangwei") << "10231" << QStringList {"30011", "30012"};
        QTest::newRow("王芳") << "11408" << QStringList {"30017", "30031"};
        QTest::newRow("lina") << "20517" << QStringList {"30029", "30030"};
    }

    void returned()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, ids);
        // 10231 maps to Zhang Wei, 11408 to Wang Fang, and any other id to Li Na.
        const TaskActions::Own &own = user == "10231" ? ZhangWeiOwn : user == "11408" ? WangFangOwn : LiNaOwn;
        const QJsonObject answer = ask(TaskActions::returnedList(own));
        QCOMPARE(keysOf(answer), QStringList({"status", "statusInfo", "taskList"}));
        QStringList listed;
        QSet<QString> states;
        for (const QJsonValue &value : answer.value("taskList").toArray()) {
            const QJsonObject row = value.toObject();
            listed << row.value("id").toString();
            states << row.value("taskState").toString();
            // Each returned row carries a non-empty back-office reason and a non-empty
            // needEndDate.
            QVERIFY(!row.value("dmrejectReason").toString().isEmpty());
            QVERIFY(!row.value("needEndDate").toString().isEmpty());
        }
        QCOMPARE(listed, ids);
        // Two rows with exactly the states {7, 8} means each user has one returned order in each
        // state.
        QCOMPARE(states, QSet<QString>({"7", "8"}));
        // Reads the home tile's "taskBack" count for the user's organisation; a missing value
        // gives -1, which never equals a real count.
        const auto badge = [this, &own] {
            return ask("personnel/getMessageNum?userId=" + own.userId + "&orgCode=" + own.orgId)
                .value("jsonData")
                .toArray()
                .first()
                .toObject()
                .value("taskBack")
                .toInt(-1);
        };
        // The tile shows as many returned orders as the list, two here.
        QCOMPARE(badge(), ids.size());
        // Deleting one returned order leaves one in the list and on the tile.
        QCOMPARE(ask(TaskActions::deleteTasks(own, {ids.first()})).value("status").toInt(), 1);
        QCOMPARE(ask(TaskActions::returnedList(own)).value("taskList").toArray().size(), 1);
        QCOMPARE(badge(), 1);
    }

    // Signed out: -1 to the search's actions too, the groups in their own shape.
    void expiredSearch()
    {
        (*m_backend)->setSignedIn("10231", false);
        // Signed out, the groups answer keeps its two keys, with a status of -1 and no text key.
        const QJsonObject groups = ask(TaskActions::groups(ZhangWeiOwn));
        QCOMPARE(keysOf(groups), QStringList({"groupList", "status"}));
        QCOMPARE(groups.value("status").toInt(), -1);
        QCOMPARE(ask(TaskActions::returnedList(ZhangWeiOwn)).value("status").toInt(), -1);
        // A default-constructed Search still gets -1 before any of its fields matter.
        QCOMPARE(ask(TaskActions::searchList(ZhangWeiOwn, {})).value("status").toInt(), -1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxWorkOrders)
#include "tst_sandboxworkorders.moc"

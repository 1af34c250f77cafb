// The sandbox's work orders, asked over real HTTP with the app's own queries: the lists by state
// and person, the detail, the hand-overs that move a work order between people and keep its
// history, the colleague lookup's shape, the deletion of returned work orders, and the expired
// sign-in.
#include "TaskActions.h"
#include "TestBackend.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

using TaskInfo::TaskStateCode;

namespace {

const TaskActions::Own ZhangWei {"10231", "1100", "BJ0231", "张伟"};
const TaskActions::Own ZhaoLei {"10388", "1100", "BJ0388", "赵磊"};
const TaskActions::Own LiNa {"20517", "3100", "SH0517", "李娜"};
const QVariantMap ZhaoLeiColleague {{"userId", "10388"}, {"userName", "赵磊"}, {"branchUserId", "BJ0388"}};

QStringList idsOf(const QJsonObject &answer)
{
    QStringList ids;
    for (const QJsonValue &row : answer.value("taskList").toArray())
        ids << row.toObject().value("id").toString();
    return ids;
}

QStringList keysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

class TestSandboxWorkOrders : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    std::unique_ptr<TestBackend> m_backend;

    QJsonObject ask(const QString &path) { return m_backend->getJson(path); }

    QStringList myList(const TaskActions::Own &own, TaskStateCode state)
    {
        return idsOf(ask(TaskActions::myTaskList(own, state)));
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        m_backend->loadDemoData();
        for (const QString &userId : {"10231", "10388", "20517"})
            (*m_backend)->setSignedIn(userId, true);
    }

    void cleanup()
    {
        m_backend.reset();
        m_nam.clearConnectionCache();
    }

    // Each demo user's own work orders by state; "4" is every state, returned ones included.
    void lists_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("count");
        QTest::newRow("zhangwei to do") << "10231" << 1 << 6;
        QTest::newRow("zhangwei in progress") << "10231" << 2 << 2;
        QTest::newRow("zhangwei done") << "10231" << 3 << 2;
        QTest::newRow("zhangwei all") << "10231" << 4 << 12;
        QTest::newRow("lina to do") << "20517" << 1 << 3;
    }

    void lists()
    {
        QFETCH(QString, userId);
        QFETCH(int, state);
        QFETCH(int, count);
        const TaskActions::Own &own = userId == "10231" ? ZhangWei : LiNa;
        const QJsonObject answer = ask(TaskActions::myTaskList(own, TaskStateCode(state)));
        QCOMPARE(keysOf(answer), QStringList({"status", "statusInfo", "taskList"}));
        QCOMPARE(answer.value("status").toInt(), 1);
        const QJsonArray rows = answer.value("taskList").toArray();
        QCOMPARE(rows.size(), count);
        for (const QJsonValue &row : rows) {
            QCOMPARE(row.toObject().value("userId").toString(), userId);
            if (state != 4)
                QCOMPARE(row.toObject().value("taskState").toString(), QString::number(state));
            QVERIFY(!row.toObject().value("statusInfo").toString().isEmpty());
        }
    }

    // The detail answers its text under "statusinfo" and the whole record.
    void detail()
    {
        const QJsonObject answer = ask(TaskActions::detail("10231", "30002", ZhangWei));
        QCOMPARE(keysOf(answer), QStringList({"jsonData", "status", "statusinfo"}));
        const QJsonObject record = answer.value("jsonData").toArray().first().toObject();
        QCOMPARE(record.value("taskId").toString(), QStringLiteral("30002"));
        QCOMPARE(record.value("changeReason").toArray().size(), 2);
        QVERIFY(!record.value("terminalList").toArray().first().toObject().value("deviceInfoList").toArray().isEmpty());
        QCOMPARE(ask(TaskActions::detail("10231", "99999", ZhangWei)).value("status").toInt(), 0);
    }

    // A forward moves the order to the colleague with its history; the colleague can receive
    // another's order; a return takes it out of every list. Only the holder's to-do orders move.
    void handOvers()
    {
        QJsonObject sent = ask(TaskActions::forward(ZhangWei, ZhaoLeiColleague, "30001", "改约 a&b=c"));
        QCOMPARE(keysOf(sent), QStringList({"status", "statusInfo"}));
        QCOMPARE(sent.value("status").toInt(), 1);
        QVERIFY(!myList(ZhangWei, TaskStateCode::Todo).contains("30001"));
        QVERIFY(myList(ZhaoLei, TaskStateCode::Todo).contains("30001"));
        const QJsonArray history = ask(TaskActions::detail("10388", "30001", ZhangWei))
                                       .value("jsonData")
                                       .toArray()
                                       .first()
                                       .toObject()
                                       .value("changeReason")
                                       .toArray();
        QCOMPARE(history.last().toObject().value("changeReason").toString(), QStringLiteral("改约 a&b=c"));
        QCOMPARE(history.last().toObject().value("userSendName").toString(), QStringLiteral("张伟"));
        QCOMPARE(history.last().toObject().value("userRecvName").toString(), QStringLiteral("赵磊"));

        // Not the holder any more, and no reason: refused.
        QCOMPARE(ask(TaskActions::forward(ZhangWei, ZhaoLeiColleague, "30001", "x")).value("status").toInt(), 0);
        QCOMPARE(ask(TaskActions::forward(ZhaoLei, {{"userId", "10231"}}, "30001", "")).value("status").toInt(), 0);

        // Received back from its holder; asking with the wrong holder is refused.
        QCOMPARE(ask(TaskActions::receive(ZhangWei, {{"id", "30001"}, {"userId", "10415"}})).value("status").toInt(),
                 0);
        QCOMPARE(ask(TaskActions::receive(ZhangWei, {{"id", "30001"}, {"userId", "10388"}})).value("status").toInt(),
                 1);
        QVERIFY(myList(ZhangWei, TaskStateCode::Todo).contains("30001"));

        QCOMPARE(ask(TaskActions::returnTask(ZhangWei, "30002", "")).value("status").toInt(), 1);
        QVERIFY(!myList(ZhangWei, TaskStateCode::All).contains("30002"));
        QCOMPARE(ask(TaskActions::returnTask(ZhangWei, "30007", "")).value("status").toInt(), 0); // in progress
        QCOMPARE((*m_backend)->kept("taskReturn").size(), 1);
    }

    // The lookup answers a list and a text, no status; never the user asking.
    void colleagues()
    {
        const QJsonObject all = ask(TaskActions::colleagues(ZhangWei, ""));
        QCOMPARE(keysOf(all), QStringList({"jsonData", "statusInfo"}));
        QStringList names;
        for (const QJsonValue &c : all.value("jsonData").toArray()) {
            QCOMPARE(keysOf(c.toObject()), QStringList({"branchUserId", "userId", "userName"}));
            names << c.toObject().value("userName").toString();
        }
        QVERIFY(names.contains("赵磊"));
        QVERIFY(names.contains("王芳"));
        QVERIFY(!names.contains("张伟"));
        QVERIFY(!names.contains("李娜")); // another organisation
        const QJsonArray found = ask(TaskActions::colleagues(ZhangWei, "赵")).value("jsonData").toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().toObject().value("userId").toString(), QStringLiteral("10388"));
    }

    // Only one's own returned work orders can be deleted.
    void deleteReturned()
    {
        QStringList returned;
        for (const QJsonValue &row :
             ask(TaskActions::myTaskList(ZhangWei, TaskStateCode::All)).value("taskList").toArray())
            if (row.toObject().value("taskState").toString().toInt() >= 7)
                returned << row.toObject().value("id").toString();
        QCOMPARE(returned.size(), 2);
        QCOMPARE(ask(TaskActions::deleteTasks(ZhangWei, {returned.first(), "30001"})).value("status").toInt(), 0);
        QCOMPARE(ask(TaskActions::deleteTasks(ZhangWei, returned)).value("status").toInt(), 1);
        QCOMPARE(myList(ZhangWei, TaskStateCode::All).size(), 10);
    }

    // Signed out: every action answers -1, the detail with its own text key.
    void expired()
    {
        (*m_backend)->setSignedIn("10231", false);
        for (const QString &path :
             {TaskActions::myTaskList(ZhangWei, TaskStateCode::Todo),
              TaskActions::forward(ZhangWei, ZhaoLeiColleague, "30001", "x"), TaskActions::colleagues(ZhangWei, ""),
              TaskActions::deleteTasks(ZhangWei, {"30011"})}) {
            const QJsonObject answer = ask(path);
            QCOMPARE(answer.value("status").toInt(), -1);
            QVERIFY(answer.contains("statusInfo"));
        }
        const QJsonObject detail = ask(TaskActions::detail("10231", "30001", ZhangWei));
        QCOMPARE(detail.value("status").toInt(), -1);
        QVERIFY(detail.contains("statusinfo"));
    }
};

FIELDPAD_TEST_MAIN(TestSandboxWorkOrders)
#include "tst_sandboxworkorders.moc"

// The work-order search's filter as a value, without the screen: the query a filter makes, the
// filter the search opens with, the choices and the codes they put into it (each group its own id, also where two groups share a
// name), and the number rule.
#include "TaskSearchFilter.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

Q_DECLARE_METATYPE(TaskActions::Search)

namespace {

const TaskActions::Own Own {QStringLiteral("10231"), QStringLiteral("1100"), QStringLiteral("BJ0231"),
                            QStringLiteral("张伟")};

const QDate Opened(2025, 3, 6);

// The filter as opened, then changed as a user changes it.
TaskActions::Search filter(const std::function<void(TaskActions::Search &)> &change)
{
    TaskActions::Search f = TaskSearchFilter::opened(Opened);
    change(f);
    return f;
}

} // namespace

class TestTaskSearchFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The query from the filter's values: the group's id (none for every group), the number as
    // typed, the dates as "yyyy/MM/dd", the codes of state and holder, the own ids.
    void query_data()
    {
        using TaskInfo::PersonScope;
        using TaskInfo::TaskStateCode;
        QTest::addColumn<TaskActions::Search>("filter");
        QTest::addColumn<QString>("path");
        const QString action = "taskManage/getTaskEssentialsInfo?";
        const QString tail = "&userId=10231&fakeUserId=10231";
        QTest::newRow("as opened: today, 待办, every holder, every group")
            << TaskSearchFilter::opened(Opened)
            << action + "groupId=&orgId=1100&taskNo=&startTime=2025/03/06&endTime=2025/03/06" + tail
                   + "&taskStatus=1&perStatus=0&pageSize=100&pageNo=1&orgCode=1100";
        QTest::newRow("every field chosen") << filter([](TaskActions::Search &f) {
            f.groupId = "110003";
            f.taskNo = "GD2025030013";
            f.startTime = TaskSearchFilter::dateText(QDate(2025, 3, 1));
            f.endTime = TaskSearchFilter::dateText(QDate(2025, 3, 31));
            f.state = TaskStateCode::All;
            f.scope = PersonScope::Others;
        }) << action + "groupId=110003&orgId=1100&taskNo=GD2025030013&startTime=2025/03/01&endTime=2025/03/31" + tail
                   + "&taskStatus=4&perStatus=2&pageSize=100&pageNo=1&orgCode=1100";
        QTest::newRow("own, done, a start after the end as chosen") << filter([](TaskActions::Search &f) {
            f.startTime = TaskSearchFilter::dateText(QDate(2025, 3, 31));
            f.endTime = TaskSearchFilter::dateText(QDate(2025, 2, 1));
            f.state = TaskStateCode::Done;
            f.scope = PersonScope::Own;
        }) << action + "groupId=&orgId=1100&taskNo=&startTime=2025/03/31&endTime=2025/02/01" + tail
                   + "&taskStatus=3&perStatus=1&pageSize=100&pageNo=1&orgCode=1100";
        QTest::newRow("办理中, a group id that would add a parameter, escaped") << filter([](TaskActions::Search &f) {
            f.groupId = "1&x=2";
            f.state = TaskStateCode::Doing;
        }) << action + "groupId=1%26x%3D2&orgId=1100&taskNo=&startTime=2025/03/06&endTime=2025/03/06" + tail
                   + "&taskStatus=2&perStatus=0&pageSize=100&pageNo=1&orgCode=1100";
    }

    void query()
    {
        QFETCH(TaskActions::Search, filter);
        QFETCH(QString, path);
        QCOMPARE(TaskActions::searchList(Own, filter), path);
    }

    // The state and holder choices in order, each with the code it puts into the filter; the
    // filter opens on the first of each, today to today, every group.
    void choiceCodes()
    {
        using TaskInfo::PersonScope;
        using TaskInfo::TaskStateCode;
        const auto states = TaskSearchFilter::stateChoices();
        QCOMPARE(TaskSearchFilter::titles(states), QStringList({"待办", "办理中", "已办", "全部"}));
        QList<int> stateCodes;
        for (const auto &choice : states)
            stateCodes << int(choice.state);
        QCOMPARE(stateCodes, QList<int>({1, 2, 3, 4}));
        const auto scopes = TaskSearchFilter::scopeChoices();
        QCOMPARE(TaskSearchFilter::titles(scopes), QStringList({"全部", "本人", "其他人"}));
        QList<int> scopeCodes;
        for (const auto &choice : scopes)
            scopeCodes << int(choice.scope);
        QCOMPARE(scopeCodes, QList<int>({0, 1, 2}));
        // The filter opens on the first of each.
        const TaskActions::Search opened = TaskSearchFilter::opened(Opened);
        QCOMPARE(opened.state, states.first().state);
        QCOMPARE(opened.scope, scopes.first().scope);
        QVERIFY(opened.groupId.isEmpty());
        QVERIFY(opened.taskNo.isEmpty());
        QCOMPARE(opened.startTime, QStringLiteral("2025/03/06"));
        QCOMPARE(TaskSearchFilter::date(opened.endTime), Opened);
    }

    // "全部" first, then the groups in answer order, each with its own id: two groups of one
    // name stay two codes. (Defined below: moc cannot read raw string literals in the class.)
    void groupChoices_data();
    void groupChoices()
    {
        QFETCH(QByteArray, groupList);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, ids);
        const auto choices
            = TaskSearchFilter::groupChoices(QJsonDocument::fromJson(groupList).array().toVariantList());
        QCOMPARE(TaskSearchFilter::titles(choices), titles);
        QStringList got;
        for (const auto &choice : choices)
            got << choice.groupId;
        QCOMPARE(got, ids);
    }

    // Only 9 to 15 ASCII letters and digits, or nothing, reach the query.
    void numberRule_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("8") << "GD202503" << false;
        QTest::newRow("9") << "GD2025030" << true;
        QTest::newRow("15") << "GD2025030001234" << true;
        QTest::newRow("16") << "GD20250300012345" << false;
        QTest::newRow("hyphen") << "GD-20250301" << false;
        QTest::newRow("space") << "GD2025 0301" << false;
        QTest::newRow("'&' and '='") << "GD2025&x=1" << false;
        QTest::newRow("full-width digits") << "GD２０２５０３０１" << false;
        QTest::newRow("a line break after") << "GD2025030\n" << false;
    }

    void numberRule()
    {
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        QCOMPARE(TaskSearchFilter::isTaskNoAccepted(number), accepted);
    }
};

void TestTaskSearchFilter::groupChoices_data()
{
    QTest::addColumn<QByteArray>("groupList");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("none") << QByteArray("[]") << QStringList({"全部"}) << QStringList({""});
    QTest::newRow("two of one name")
        << QByteArray(R"([{"groupId": "1", "groupName": "海淀组"}, {"groupId": "2", "groupName": "朝阳组"},
                         {"groupId": "3", "groupName": "海淀组"}])")
        << QStringList({"全部", "海淀组", "朝阳组", "海淀组"}) << QStringList({"", "1", "2", "3"});
    QTest::newRow("ids as numbers, a null name")
        << QByteArray(R"([{"groupId": 110002, "groupName": null}, {"groupId": 7.0, "groupName": "<b>组</b>"}])")
        << QStringList({"全部", "", "<b>组</b>"}) << QStringList({"", "110002", "7"});
}

FIELDPAD_CORE_TEST_MAIN(TestTaskSearchFilter)
#include "tst_tasksearchfilter.moc"

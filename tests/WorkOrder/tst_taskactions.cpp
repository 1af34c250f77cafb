// The work-order actions as they go over the wire, and the readings of a record that every
// work-order screen shares: the query of each action with Chinese, spaces, "&", "=", "#", "+" and
// empty values; the state of a record; the numbers a call may dial.
#include "PhoneCall.h"
#include "TaskActions.h"
#include "TaskInfo.h"
#include "TestMain.h"

using TaskInfo::PersonScope;
using TaskInfo::TaskStateCode;

namespace {

// Own's fields appear in the queries as userId=10231, orgId and orgCode=1100, branchUserId=BJ0231;
// the name is sent percent-encoded as Zhang.
const TaskActions::Own Own {"10231", "1100", "BJ0231", "张伟"};
// forward() takes the receiver from this map: userId becomes userRevcId, branchUserId is sent as
// is, and userName goes out as Zhao.
const QVariantMap Colleague {{"userName", "赵磊"}, {"userId", "10388"}, {"branchUserId", "BJ0388"}};
// The userName values expected in the queries: Zhao where the colleague is named, Zhang where Own
// is named.
const QString Zhao = "%E8%B5%B5%E7%A3%8A";
const QString Zhang = "%E5%BC%A0%E4%BC%9F";

} // namespace

// Tests only the strings and readings these functions return; nothing is sent over the network.
class TestTaskActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a built path with the exact expected text, so parameter order, encoding and
    // empty values all count.
    void queries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        // Doing gives taskStatus=2; All, in the next row, gives taskStatus=4.
        QTest::newRow("my work orders in progress")
            << TaskActions::myTaskList(Own, TaskStateCode::Doing)
            << "taskManage/getTaskEssentialsInfo?taskNo=&perStatus=1&fakeUserId=0&pageSize=1000&pageNo=1&orgId=1100"
               "&userId=10231&taskStatus=2&orgCode=1100";
        QTest::newRow("all my work orders")
            << TaskActions::myTaskList(Own, TaskStateCode::All)
            << "taskManage/getTaskEssentialsInfo?taskNo=&perStatus=1&fakeUserId=0&pageSize=1000&pageNo=1&orgId=1100"
               "&userId=10231&taskStatus=4&orgCode=1100";

        TaskActions::Search search {"110002",     "GD 01&x=1",         "2025/03/01",
                                    "2025/03/31", TaskStateCode::Todo, PersonScope::Others};
        QTest::newRow("search: a number with a space and '&', dates keep their slashes")
            << TaskActions::searchList(Own, search)
            << "taskManage/getTaskEssentialsInfo?groupId=110002&orgId=1100&taskNo=GD%2001%26x%3D1"
               "&startTime=2025/03/01&endTime=2025/03/31&userId=10231&fakeUserId=10231&taskStatus=1&perStatus=2"
               "&pageSize=100&pageNo=1&orgCode=1100";
        // A default Search sends every text parameter empty, with taskStatus=4 and perStatus=0.
        QTest::newRow("search: nothing chosen")
            << TaskActions::searchList(Own, TaskActions::Search {})
            << "taskManage/getTaskEssentialsInfo?groupId=&orgId=1100&taskNo=&startTime=&endTime=&userId=10231"
               "&fakeUserId=10231&taskStatus=4&perStatus=0&pageSize=100&pageNo=1&orgCode=1100";

        QTest::newRow("groups") << TaskActions::groups(Own)
                                << "taskManage/getGroup?userId=10231&orgId=1100&orgCode=1100";
        // Pins the query as the back end receives it, beginning "?&".
        QTest::newRow("returned work orders: the query begins with ?&")
            << TaskActions::returnedList(Own)
            << "taskManage/getRejectTaskEssentialsInfo?&orgId=1100&userId=10231&pageSize=1000&pageNo=1&orgCode=1100";

        QTest::newRow("detail") << TaskActions::detail("10231", "30001", Own)
                                << "taskManage/getTaskInfo?userId=10231&taskId=30001&orgCode=1100";
        // The "&" and "=" in the id are encoded, so the back end still sees one taskId and one
        // userId.
        QTest::newRow("detail: an id that tries to add a parameter")
            << TaskActions::detail("10231", "1&userId=1", Own)
            << "taskManage/getTaskInfo?userId=10231&taskId=1%26userId%3D1&orgCode=1100";

        // taskIds comes from the record's id and orgUserId from its userId, the present holder,
        // which ends the query.
        QTest::newRow("receive ends with the present holder")
            << TaskActions::receive(Own, {{"id", "30015"}, {"userId", "10388"}})
            << "taskManage/taskChanage?chanageType=getTask&userId=10231&branchUserId=BJ0231&userName=" + Zhang
                + "&taskIds=30015&orgId=1100&orgCode=1100&orgUserId=10388";
        // JSON numbers such as 30015.0 must print as 30015, with no decimal part or exponent.
        QTest::newRow("receive: ids sent as JSON numbers")
            << TaskActions::receive(Own, {{"id", 30015.0}, {"userId", 10388.0}})
            << "taskManage/taskChanage?chanageType=getTask&userId=10231&branchUserId=BJ0231&userName=" + Zhang
                + "&taskIds=30015&orgId=1100&orgCode=1100&orgUserId=10388";

        // A space in the reason becomes %20, not "+", and orgUserId is sent empty.
        QTest::newRow("forward: Chinese with a space")
            << TaskActions::forward(Own, Colleague, "30001", "改 期")
            << "taskManage/taskChanage?chanageType=sendTask&orgId=1100&branchUserId=BJ0388&userRevcId=10388&userName="
                + Zhao + "&taskIds=30001&userId=10231&orgCode=1100&changeReason=%E6%94%B9%20%E6%9C%9F&orgUserId=";
        // "+" becomes %2B, so the back end cannot read it as a space; "#" becomes %23, so it
        // cannot cut off the rest of the query.
        QTest::newRow("forward: '&', '=', '#' and '+' reach the back end whole")
            << TaskActions::forward(Own, Colleague, "30001", "a&b=c#d+e")
            << "taskManage/taskChanage?chanageType=sendTask&orgId=1100&branchUserId=BJ0388&userRevcId=10388&userName="
                + Zhao + "&taskIds=30001&userId=10231&orgCode=1100&changeReason=a%26b%3Dc%23d%2Be&orgUserId=";

        // An empty reason still sends returnInfo, with no value.
        QTest::newRow("return without a reason")
            << TaskActions::returnTask(Own, "30001", "")
            << "taskManage/taskChanage?chanageType=returnTask?&orgId=1100&userId=10231&userName=" + Zhang
                + "&branchUserId=BJ0231&taskIds=30001&returnInfo=&orgCode=1100&orgUserId=";
        QTest::newRow("return with a reason")
            << TaskActions::returnTask(Own, "30001", "商户 停业=1")
            << "taskManage/taskChanage?chanageType=returnTask?&orgId=1100&userId=10231&userName=" + Zhang
                + "&branchUserId=BJ0231&taskIds=30001&returnInfo=%E5%95%86%E6%88%B7%20%E5%81%9C%E4%B8%9A%3D1"
                  "&orgCode=1100&orgUserId=";

        // An empty name still sends userName, with no value.
        QTest::newRow("colleagues: everybody")
            << TaskActions::colleagues(Own, "")
            << "taskManage/getPersonnerInfo?orgId=1100&userId=10231&userName=&orgCode=1100";
        QTest::newRow("colleagues: a name with a space")
            << TaskActions::colleagues(Own, "王 芳")
            << "taskManage/getPersonnerInfo?orgId=1100&userId=10231&userName=%E7%8E%8B%20%E8%8A%B3&orgCode=1100";

        // Several ids are joined by one comma, with no space.
        QTest::newRow("delete two: one comma, no spaces")
            << TaskActions::deleteTasks(Own, {"30011", "30012"})
            << "taskManage/deleteTask?userId=10231&orgCode=1100&taskId=30011,30012";
        // The comma inside the id is encoded as %2C, so it cannot split the value into two ids.
        QTest::newRow("delete: an id cannot add a parameter or an id")
            << TaskActions::deleteTasks(Own, {"1,2&x=3"})
            << "taskManage/deleteTask?userId=10231&orgCode=1100&taskId=1%2C2%26x%3D3";
    }

    // An exact string comparison: a reordered or differently encoded parameter fails even if the
    // meaning is the same.
    void queries()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(path, expected);
    }

    // Text is trimmed and read as a number, and the JSON double 8.0 reads as 8; null, a missing
    // key and text that is not a number all give 0.
    void state_data()
    {
        QTest::addColumn<QVariant>("taskState");
        QTest::addColumn<int>("state");
        QTest::newRow("text") << QVariant("1") << 1;
        QTest::newRow("text with spaces") << QVariant(" 7 ") << 7;
        QTest::newRow("JSON number") << QVariant(8.0) << 8;
        QTest::newRow("JSON null") << QVariant::fromValue(nullptr) << 0;
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("not a number") << QVariant("待办") << 0;
    }

    // An invalid QVariant leaves the key out, so the "missing" row tests an absent taskState,
    // while the null row tests a key that is present with a null value.
    void state()
    {
        QFETCH(QVariant, taskState);
        QFETCH(int, state);
        QVariantMap record;
        if (taskState.isValid())
            record.insert("taskState", taskState);
        QCOMPARE(TaskInfo::state(record), state);
    }

    // check() sorts a number into Empty, Invalid or Dialable; url() is non-empty only for Dialable
    // numbers.
    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("url");
        // The enum values are stored as ints so they can go into the test's data columns.
        const int empty = int(PhoneCall::Number::Empty);
        const int invalid = int(PhoneCall::Number::Invalid);
        const int ok = int(PhoneCall::Number::Dialable);
        QTest::newRow("mobile") << "13811012345" << ok << "tel:13811012345";
        QTest::newRow("landline with area code") << "010-62001234" << ok << "tel:010-62001234";
        // Spaces are dropped and the leading "+" is kept.
        QTest::newRow("spaces dropped") << " +86 138 1101 2345 " << ok << "tel:+8613811012345";
        // "*" stays as it is and "#" is encoded as %23 in the fully encoded URL.
        QTest::newRow("extension keys") << "95516*1#" << ok << "tel:95516*1%23";
        QTest::newRow("empty") << "" << empty << "";
        QTest::newRow("only spaces") << "   " << empty << "";
        QTest::newRow("no digit") << "+-" << invalid << "";
        QTest::newRow("letters") << "call 123" << invalid << "";
        // Text that would add URL parameters, or markup, is rejected even though it contains
        // digits.
        QTest::newRow("a URL of its own") << "123;ext=1" << invalid << "";
        QTest::newRow("markup") << "<b>123</b>" << invalid << "";
        // Only ASCII digits count, so full-width digits are Invalid.
        QTest::newRow("full-width digits") << "１２３" << invalid << "";
    }

    void phoneNumbers()
    {
        QFETCH(QString, number);
        QFETCH(int, check);
        QFETCH(QString, url);
        QCOMPARE(int(PhoneCall::check(number)), check);
        // Compared in FullyEncoded form, so the expected URLs show exactly which characters get
        // escaped.
        QCOMPARE(PhoneCall::url(number).toString(QUrl::FullyEncoded), url);
    }
};

FIELDPAD_TEST_MAIN(TestTaskActions)
#include "tst_taskactions.moc"

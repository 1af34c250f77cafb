// The list of my work orders sorted by state in its model, without the screen: which rows each
// state holds, and the state whose rows an answer shows, read when the answer comes, against the
// in-process back end.
#include "MyTaskListModel.h"
#include "BackEndTest.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using TaskInfo::TaskStateCode;

const QString ListAction = QStringLiteral("taskManage/getTaskEssentialsInfo");

QJsonObject taskRow(const QString &id, const QJsonValue &state)
{
    QJsonObject row {{"id", id}, {"merchantName", QString("商户" + id)}};
    if (!state.isUndefined())
        row.insert("taskState", state);
    return row;
}

QStringList idsOf(const QVariantList &rows)
{
    QStringList ids;
    for (const QVariant &row : rows)
        ids << row.toMap().value("id").toString();
    return ids;
}

// Rows of every state the back end sends, in answer order: texts and numbers, returned ones, one
// no state knows, an empty, a missing and a null state.
QJsonArray mixedRows()
{
    return {taskRow("11", "1"), taskRow("21", 2), taskRow("31", "3"), taskRow("71", "7"), taskRow("12", 1),
            taskRow("81", "8"), taskRow("91", "9"), taskRow("01", ""), taskRow("02", QJsonValue::Undefined),
            taskRow("03", QJsonValue::Null), taskRow("32", "3"), taskRow("22", " 2 ")};
}

SandboxServer::ScriptedAnswer listAnswer(const QJsonArray &rows, int delayMs = 0)
{
    SandboxServer::ScriptedAnswer answer = SandboxServer::json(
        QJsonObject {{"status", 1}, {"statusInfo", "查询成功"}, {"taskList", rows}});
    answer.delayMs = delayMs;
    return answer;
}

} // namespace

Q_DECLARE_METATYPE(TaskInfo::TaskStateCode)

class TestMyTaskListModel : public BackEndTest
{
    Q_OBJECT

public:
    TestMyTaskListModel() : BackEndTest(BackEnd::Scripted, TestUsers::ZhangWei) { }

private Q_SLOTS:
    // Each state's rows in answer order; what is in no state of the three stands among all only.
    void sortedByState_data()
    {
        QTest::addColumn<TaskStateCode>("state");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("to do") << TaskStateCode::Todo << QStringList {"11", "12"};
        QTest::newRow("in progress") << TaskStateCode::Doing << QStringList {"21", "22"};
        QTest::newRow("done") << TaskStateCode::Done << QStringList {"31", "32"};
        QTest::newRow("all") << TaskStateCode::All
                             << QStringList {"11", "21", "31", "71", "12", "81", "91", "01", "02", "03", "32", "22"};
        QTest::newRow("a returned state is no part") << TaskStateCode::Returned << QStringList();
    }

    void sortedByState()
    {
        QFETCH(TaskStateCode, state);
        QFETCH(QStringList, ids);
        const QVariantList rows = QJsonDocument(mixedRows()).toVariant().toList();
        QCOMPARE(idsOf(MyTaskListModel::sortedByState(rows).rows(state)), ids);
    }

    // The rows shown are those of the state chosen when the answer comes, not when it was asked;
    // a choice of none keeps the rows shown as they were, while the parts take the new answer.
    void shownStateReadWhenTheAnswerComes()
    {
        std::optional<TaskStateCode> chosen = TaskStateCode::Todo;
        MyTaskListModel model;
        model.sortByState([&chosen] { return chosen; });
        m_backend->script(ListAction, listAnswer(mixedRows()));
        model.refresh(MyTaskListModel::myTasks(TaskStateCode::Todo));
        QTRY_VERIFY(model.status() == RemoteListModel::Status::Loaded);
        QCOMPARE(idsOf(model.rows()), QStringList({"11", "12"}));

        m_backend->script(ListAction, listAnswer(mixedRows(), 300));
        model.refresh(MyTaskListModel::myTasks(TaskStateCode::Doing));
        chosen = TaskStateCode::Done;
        QTRY_VERIFY(model.status() == RemoteListModel::Status::Loaded);
        QCOMPARE(idsOf(model.rows()), QStringList({"31", "32"}));

        m_backend->script(ListAction, listAnswer({taskRow("13", "1"), taskRow("23", "2")}));
        chosen = std::nullopt;
        model.refresh(MyTaskListModel::myTasks(TaskStateCode::All));
        QTRY_COMPARE(idsOf(model.byState().all), QStringList({"13", "23"}));
        QCOMPARE(idsOf(model.rows()), QStringList({"31", "32"}));
        QCOMPARE(idsOf(model.byState().doing), QStringList({"23"}));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestMyTaskListModel)
#include "tst_mytasklistmodel.moc"

// The sandbox's perform-screen actions, asked over real HTTP with the app's own queries: a
// template for every demo work order's type (one with every page, one of a single step, one with
// a step the app has no page for), the photograph templates and forms their steps need, the fault
// lists, and the expired sign-in.
#include "SandboxTest.h"
#include "SandboxUsers.h"
#include "TaskActions.h"
#include "TaskPerformActions.h"
#include "TestBackend.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <memory>

namespace {

using SandboxUsers::ZhangWeiOwn;

QVariantMap taskOfType(const QString &typeId)
{
    return {{"taskId", "30001"}, {"templetVersion", "3"}, {"taskTypeId", typeId}};
}

QList<int> codesOf(const QJsonObject &answer)
{
    QList<int> codes;
    for (const QJsonValue &entry : answer.value("taskList").toArray())
        codes << entry.toObject().value("actionId").toString().toInt();
    return codes;
}

} // namespace

class TestSandboxTaskPerform : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxTaskPerform()
        : SandboxTest(Data::Demo, {"10231"})
    {
    }

private Q_SLOTS:
    // Every demo work order's type has its template; the types with a photograph step have a
    // photograph template, those with a form step a form.
    void everyTypeIsConfigured()
    {
        QSet<QString> types;
        for (const QJsonValue &task : SandboxServer::dataFile("workorders.json").object().value("tasks").toArray())
            types << task.toObject().value("taskTypeId").toString();
        QVERIFY(types.size() >= 6);
        for (const QString &type : std::as_const(types)) {
            const QJsonObject templet = ask(TaskPerformActions::templet(ZhangWeiOwn, taskOfType(type)));
            QCOMPARE(templet.value("status").toInt(), 1);
            QVERIFY(!templet.value("statusinfo").toString().isEmpty());
            const QList<int> codes = codesOf(templet);
            QVERIFY2(!codes.isEmpty(), qPrintable(type));
            for (const QJsonValue &entry : templet.value("taskList").toArray())
                QVERIFY(!entry.toObject().value("actionName").toString().isEmpty());
            const QJsonObject documents = ask(TaskPerformActions::document(ZhangWeiOwn, taskOfType(type)));
            QCOMPARE(documents.value("status").toInt(), codes.contains(2) ? 1 : 0);
            for (const QJsonValue &document : documents.value("documentList").toArray())
                QCOMPARE(document.toObject().keys(),
                         QStringList({"branchDocumentTypeId", "documentTypeId", "documentTypeName"}));
            const QJsonObject form = ask(TaskPerformActions::defineElements(ZhangWeiOwn, taskOfType(type)));
            QCOMPARE(form.value("status").toInt(), codes.contains(16) ? 1 : 0);
        }
    }

    // Every demo work order is of the type its name says: its detail carries the ids a temporary
    // work order of that name gets, so its pages are that type's (an installation order shows
    // installation pages, never an inspection's).
    void everyOrderGetsThePagesOfItsType()
    {
        QHash<QString, QJsonObject> typeNamed;
        const QJsonObject types
            = SandboxServer::dataFile("temporarytasks.json").object().value("workOrderTypes").toObject();
        for (const QJsonValue &type : types)
            typeNamed.insert(type.toObject().value("taskTypeName").toString(), type.toObject());
        int installations = 0;
        for (const QJsonValue &task : SandboxServer::dataFile("workorders.json").object().value("tasks").toArray()) {
            const QString id = task.toObject().value("id").toString();
            const QJsonObject detail
                = ask(TaskActions::detail("10231", id, ZhangWeiOwn)).value("jsonData").toArray().first().toObject();
            const QString name = detail.value("taskTypeName").toString();
            QVERIFY2(typeNamed.contains(name), qPrintable(id));
            for (const char *key : {"taskTypeId", "branchTaskTypeId"})
                QVERIFY2(detail.value(QLatin1String(key)) == typeNamed.value(name).value(QLatin1String(key)),
                         qPrintable(id + " " + name + " " + key));
            if (name != QStringLiteral("装机"))
                continue;
            ++installations;
            QStringList pages;
            for (const QJsonValue &entry :
                 ask(TaskPerformActions::templet(ZhangWeiOwn, detail.toVariantMap())).value("taskList").toArray())
                pages << entry.toObject().value("actionName").toString();
            QVERIFY2(pages.contains(QStringLiteral("装机拍照")), qPrintable(id + ": " + pages.join(',')));
        }
        QVERIFY(installations >= 3);
    }

    // The templates the demo shows off: every page, a single step, a step without a page.
    void templates_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("换机: every page") << "3" << QList<int> {3, 2, 13, 8, 5, 7, 15, 16, 4, 6, 9, 1};
        QTest::newRow("培训: one step") << "5" << QList<int> {5};
        QTest::newRow("巡检: a code without a page") << "4" << QList<int> {2, 11, 16, 15};
    }

    void templates()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, codes);
        QCOMPARE(codesOf(ask(TaskPerformActions::templet(ZhangWeiOwn, taskOfType(type)))), codes);
    }

    void unknownType()
    {
        const QJsonObject templet = ask(TaskPerformActions::templet(ZhangWeiOwn, taskOfType("99")));
        QCOMPARE(templet.value("status").toInt(), 0);
        QCOMPARE(templet.value("taskList").toArray().size(), 0);
    }

    // The forms hold every kind of element the form page knows, and one it does not.
    void formsHoldEveryElementType()
    {
        for (const QString &type : {QStringLiteral("3"), QStringLiteral("4")}) {
            QSet<QString> kinds;
            for (const QJsonValue &entry :
                 ask(TaskPerformActions::defineElements(ZhangWeiOwn, taskOfType(type))).value("jsonData").toArray()) {
                kinds << entry.toObject().value("type").toString();
                QVERIFY(entry.toObject().value("element").toObject().contains("lable"));
            }
            QCOMPARE(kinds, QSet<QString>({"textfield", "select", "radiobox", "checkbox", "textarea", "label"}));
        }
    }

    void faultLists()
    {
        const QJsonObject lists = ask(TaskPerformActions::faultInfo(ZhangWeiOwn));
        QCOMPARE(lists.value("status").toInt(), 1);
        for (const char *key : {"faultReasons", "faultTypes"}) {
            QVERIFY(lists.value(key).toArray().size() >= 2);
            for (const QJsonValue &entry : lists.value(key).toArray())
                QVERIFY(!entry.toObject().value("name").toString().isEmpty());
        }
    }

    // Somebody not signed in gets -1, under each action's own text key.
    void expired()
    {
        const TaskActions::Own stranger {"99999", "1100", "X", "X"};
        const QJsonObject templet = ask(TaskPerformActions::templet(stranger, taskOfType("3")));
        QCOMPARE(templet.value("status").toInt(), -1);
        QVERIFY(templet.contains("statusinfo"));
        for (const QString &path :
             {TaskPerformActions::document(stranger, taskOfType("3")),
              TaskPerformActions::defineElements(stranger, taskOfType("3")), TaskPerformActions::faultInfo(stranger)})
            QCOMPARE(ask(path).value("status").toInt(), -1);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxTaskPerform)
#include "tst_sandboxtaskperform.moc"

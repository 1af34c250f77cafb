// What the demo back end keeps across restarts (hand-overs, returns, passwords, sessions, what it
// kept of the app's reports) in its state file, a state file it cannot use kept aside with the
// demo data served instead, and the work order a temporary work order becomes.
#include "SandboxUsers.h"
#include "TaskActions.h"
#include "TemporaryTaskActions.h"
#include "TemporaryTaskInfo.h"
#include "TestBackend.h"
#include "CoreTestMain.h"
#include "UserRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <memory>

using TaskInfo::TaskStateCode;

namespace {

using SandboxUsers::ZhangWeiOwn;
using SandboxUsers::ZhaoLei;
using SandboxUsers::ZhaoLeiColleague;
const UserRecord ZhangWeiRecord(QVariantMap {{"userId", "10231"},
                                             {"orgId", "1100"},
                                             {"empName", "张伟"},
                                             {"branchUserId", "BJ0231"},
                                             {"serverUrl", QVariant()}});

using SandboxUsers::idsOf;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList setAside(const QDir &dir)
{
    return dir.entryList({"state.json.corrupt-*"}, QDir::Files);
}

} // namespace

class TestSandboxState : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_nam;
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString statePath() const { return m_dir->filePath("state.json"); }

    // A sandbox with the demo data that keeps its state in statePath().
    DemoState::Loaded startSandbox()
    {
        m_backend.reset();
        m_nam.clearConnectionCache();
        m_backend = std::make_unique<TestBackend>();
        if (!m_backend->start())
            qFatal("the sandbox does not start");
        m_backend->loadDemoData();
        return (*m_backend)->demoState().use(statePath());
    }

    QJsonObject finish(QNetworkReply *reply, const QString &path)
    {
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            qWarning() << "no answer to" << path;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    QUrl url(const QString &path) const
    {
        return QUrl::fromEncoded(m_backend->server().baseUrl().toUtf8() + path.toUtf8(), QUrl::StrictMode);
    }

    QJsonObject ask(const QString &path) { return finish(m_nam.get(QNetworkRequest(url(path))), path); }

    QJsonObject post(const QString &path, const QVariantMap &body)
    {
        QNetworkRequest request(url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return finish(m_nam.post(request, QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact)), path);
    }

    int signIn(const QString &userName, const QString &password)
    {
        return ask(QStringLiteral("pad/isLogin?userName=%1&workPwd=%2&orgId=1100").arg(userName, password))
            .value("status")
            .toInt();
    }

    QStringList myList(const TaskActions::Own &own, TaskStateCode state)
    {
        return idsOf(ask(TaskActions::myTaskList(own, state)));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        m_backend.reset();
        m_nam.clearConnectionCache();
        m_dir.reset();
    }

    // A day's hand-overs, a return, a changed password and the session are there after a restart;
    // without a file yet the demo data is served as it is.
    void keptAcrossRestarts()
    {
        QCOMPARE(startSandbox(), DemoState::Loaded::Fresh);
        QCOMPARE(signIn("zhangwei", "123456"), 1);
        QCOMPARE(ask(TaskActions::forward(ZhangWeiOwn, ZhaoLeiColleague, "30001", "商户改约")).value("status").toInt(), 1);
        QCOMPARE(ask(TaskActions::returnTask(ZhangWeiOwn, "30002", "")).value("status").toInt(), 1);
        QCOMPARE(ask("personnel/changePassword?userId=10231&userName=zhangwei&originalpassword=123456&password=654321")
                     .value("status")
                     .toInt(),
                 1);
        // Written as each answer left, not at the end.
        QVERIFY(readAll(statePath()).contains("654321"));

        // Saved on an earlier day: the orders the demo dates from today are today's again.
        QJsonObject saved = QJsonDocument::fromJson(readAll(statePath())).object();
        QJsonArray tasks = saved.value("workOrders").toArray();
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            QJsonObject task = tasks.at(i).toObject();
            if (task.value("id").toString() == "30032")
                task.insert("startDate", "2020-01-01 09:20:00");
            tasks.replace(i, task);
        }
        saved.insert("workOrders", tasks);
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(saved).toJson());
        file.close();

        QCOMPARE(startSandbox(), DemoState::Loaded::Restored);
        QCOMPARE(ask(TaskActions::detail("10231", "30032", ZhangWeiOwn))
                     .value("jsonData").toArray().first().toObject().value("startDate").toString(),
                 QDate::currentDate().toString(Qt::ISODate) + " 09:20:00");
        // Still signed in: the list answers without a new sign-in.
        const QStringList todo = myList(ZhangWeiOwn, TaskStateCode::Todo);
        QVERIFY(!todo.contains("30001"));
        QVERIFY(!myList(ZhangWeiOwn, TaskStateCode::All).contains("30002"));
        QCOMPARE(todo.size(), 4);
        (*m_backend)->setSignedIn("10388", true);
        QVERIFY(myList(ZhaoLei, TaskStateCode::Todo).contains("30001"));
        QCOMPARE((*m_backend)->kept("taskReturn").size(), 1);
        QCOMPARE((*m_backend)->kept("taskForward").size(), 1);
        QCOMPARE(signIn("zhangwei", "123456"), 0);
        QCOMPARE(signIn("zhangwei", "654321"), 1);
        QVERIFY(setAside(QDir(m_dir->path())).isEmpty());
    }

    // A state that cannot be used is renamed aside untouched, nothing of it is taken (not even the
    // sections before the one that failed), the demo data is served, and the next change starts a
    // new file.
    void unusableStateKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut off") << QByteArray("{\"version\": 1, \"workOrders\": [{\"id\": \"3");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("another version") << QByteArray("{\"version\": 7, \"workOrders\": []}");
        QTest::newRow("a section unusable after a good one")
            << QByteArray("{\"version\": 1, \"workOrders\": [], \"sessions\": {\"10231\": true}}");
        QTest::newRow("a work order without id") << QByteArray("{\"version\": 1, \"workOrders\": [{\"taskNo\": \"x\"}]}");
    }

    void unusableStateKeptAside()
    {
        QFETCH(QByteArray, content);
        QFile file(statePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        QString report;
        m_backend = std::make_unique<TestBackend>();
        QVERIFY(m_backend->start());
        m_backend->loadDemoData();
        QCOMPARE((*m_backend)->demoState().use(statePath(), &report), DemoState::Loaded::KeptAside);
        QVERIFY2(report.contains("kept aside"), qPrintable(report));

        const QDir dir(m_dir->path());
        const QStringList aside = setAside(dir);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(dir.filePath(aside.first())), content);
        QVERIFY(!QFile::exists(statePath()));

        // The demo data: nobody signed in, six orders to do.
        QCOMPARE(ask(TaskActions::myTaskList(ZhangWeiOwn, TaskStateCode::Todo)).value("status").toInt(), -1);
        QCOMPARE(signIn("zhangwei", "123456"), 1);
        QCOMPARE(myList(ZhangWeiOwn, TaskStateCode::Todo).size(), 6);
        const QJsonObject written = QJsonDocument::fromJson(readAll(statePath())).object();
        QCOMPARE(written.value("sessions").toArray(), QJsonArray({"10231"}));
        QCOMPARE(written.value("workOrders").toArray().size(), 35);
    }

    // Raised for oneself, the temporary work order is the sender's to do: in "我的工单" with what
    // the form said, its work-order type, its terminal, and it stays after a restart.
    void temporaryOrderBecomesOwnWorkOrder()
    {
        QCOMPARE(startSandbox(), DemoState::Loaded::Fresh);
        (*m_backend)->setSignedIn("10231", true);
        const QStringList before = myList(ZhangWeiOwn, TaskStateCode::Todo);
        const int badge = ask("personnel/getMessageNum?userId=10231")
                              .value("jsonData").toArray().first().toObject().value("myTask").toInt();

        TemporaryTaskInfo::Form form;
        form.typeName = "巡检";
        form.branchTypeId = QVariant("1121");
        form.urgency = TemporaryTaskInfo::Urgent;
        form.merchantNo = "898110054110001";
        form.merchantName = "北京华联便利店（中关村店）";
        form.contactPerson = "周建国";
        form.contactTel = "13811012345";
        form.remark = "收银台机具无法联网";
        form.merchant = {{"merchantId", "M110001"}};
        form.subbranch = {{"sumberName", "知春路店"},
                          {"sumberId", "S1100012"},
                          {"submerchantno", "8981100541100012"},
                          {"sumberadress", "北京市海淀区知春路49号希格玛大厦1层"}};
        form.terminal = {{"terminalNo", "11000201"}, {"terminalId", "T11000201"}, {"terTermodel", "百富 S90"}};
        const QVariantMap body
            = TemporaryTaskInfo::make(ZhangWeiRecord, form, true, SiteFix {"39.97812", "116.33456"});
        QCOMPARE(post(TemporaryTaskActions::temporaryTask(ZhangWeiRecord), body).value("status").toInt(), 1);

        QStringList added = myList(ZhangWeiOwn, TaskStateCode::Todo);
        for (const QString &id : before)
            added.removeOne(id);
        QCOMPARE(added.size(), 1);
        const QString id = added.first();
        QCOMPARE((*m_backend)->kept("temporaryTask").first().value("taskId").toString(), id);
        QCOMPARE(ask("personnel/getMessageNum?userId=10231")
                     .value("jsonData").toArray().first().toObject().value("myTask").toInt(),
                 badge + 1);

        const QJsonObject task
            = ask(TaskActions::detail("10231", id, ZhangWeiOwn)).value("jsonData").toArray().first().toObject();
        QCOMPARE(task.value("taskId").toString(), id);
        QVERIFY(task.value("taskNo").toString().startsWith("LS"));
        QCOMPARE(task.value("taskState").toString(), QStringLiteral("1"));
        QCOMPARE(task.value("merchantName").toString(), form.merchantName);
        QCOMPARE(task.value("submerName").toString(), QStringLiteral("知春路店"));
        QCOMPARE(task.value("submerAddress").toString(), QStringLiteral("北京市海淀区知春路49号希格玛大厦1层"));
        QCOMPARE(task.value("contactMobile").toString(), form.contactTel);
        QCOMPARE(task.value("taskRemark").toString(), form.remark);
        // The perform screen asks the template of the work-order type, not of the business type.
        QCOMPARE(task.value("taskTypeId").toString(), QStringLiteral("4"));
        QCOMPARE(task.value("taskTypeName").toString(), QStringLiteral("巡检"));
        QCOMPARE(task.value("gpsLatitude").toString(), QStringLiteral("39.97812"));
        const QJsonArray terminals = task.value("terminalList").toArray();
        QCOMPARE(terminals.size(), 1);
        QCOMPARE(terminals.first().toObject().value("terminalId").toString(), QStringLiteral("T11000201"));
        QCOMPARE(terminals.first().toObject().value("deviceInfoList").toArray().first().toObject().value("deviceModel")
                     .toString(),
                 QStringLiteral("百富 S90"));
        // Urgent: due the next day.
        QCOMPARE(task.value("needEndDate").toString().left(10), QDate::currentDate().addDays(1).toString(Qt::ISODate));
        QCOMPARE(ask(TaskActions::returnTask(ZhangWeiOwn, id, "")).value("status").toInt(), 1);
        QVERIFY(!myList(ZhangWeiOwn, TaskStateCode::All).contains(id));

        // A second one gets its own number, and both outlive a restart (the returned one as returned).
        QCOMPARE(post(TemporaryTaskActions::temporaryTask(ZhangWeiRecord), body).value("status").toInt(), 1);
        const QStringList afterSecond = myList(ZhangWeiOwn, TaskStateCode::Todo);
        QCOMPARE(afterSecond.size(), before.size() + 1);
        QVERIFY(!afterSecond.contains(id));
        QCOMPARE(startSandbox(), DemoState::Loaded::Restored);
        QCOMPARE(myList(ZhangWeiOwn, TaskStateCode::Todo), afterSecond);
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxState)
#include "tst_sandboxstate.moc"

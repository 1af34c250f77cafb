// The bulk upload against the sandbox over real HTTP: a table of back-end behaviours for a batch of
// three stored applications beside one that is not in the batch, with the store and the
// photograph files afterwards; then the stops before anything is sent, what a journal left by an
// earlier batch spares, the applications held back, and what the store does while a batch is out.
#include "AtomicFile.h"
#include "BatchTrial.h"
#include "Demo.h"
#include "MerchantApplicationAnswers.h"
#include "NetworkAgent.h"
#include "Paths.h"
#include "TestUsers.h"
#include "CoreTestMain.h"
#include "UploadJobTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <QScopeGuard>

using Outcome = BatchUpload::Outcome;
using BatchTrial::photosOf;
using BatchTrial::statuses;

Q_DECLARE_METATYPE(BatchUpload::Outcome)
Q_DECLARE_METATYPE(SandboxServer::ScriptedAnswer)

using namespace MerchantApplicationAnswers;

namespace {

constexpr int Removed = -1;

using Statuses = QHash<QString, int>;

bool photoThere(const QString &name)
{
    return QFile::exists(Paths::documentFile(name));
}

} // namespace

class TestBatchUpload : public UploadJobTest
{
    Q_OBJECT

    QVariantMap user() const { return BatchTrial::userInfo(m_backend->server().uploadUrl()); }

    int sent(const QString &action) const { return int(m_backend->server().requestsFor(action).size()); }

    // Set here once a request for action reached the back end; a fault trial's filter reads it on
    // the store's worker, where the store writes.
    std::shared_ptr<std::atomic<bool>> arrival(const QString &action)
    {
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        connect(&m_backend->server(), &SandboxServer::requestReceived, this,
                [arrived, action](const SandboxServer::RecordedRequest &request) {
                    if (request.action == action)
                        *arrived = true;
                });
        return arrived;
    }

    // The names the upload server received, in order.
    QStringList uploadedNames() const
    {
        QStringList names;
        for (const SandboxServer::Upload &upload : m_backend->server().uploads())
            if (!upload.fileName.isEmpty())
                names << upload.fileName;
        return names;
    }

    void expectStore(const Statuses &expected)
    {
        const Statuses actual = statuses();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (it.value() == Removed) {
                QVERIFY2(!actual.contains(it.key()), qPrintable(it.key() + " is still stored"));
                for (const QString &name : photosOf(it.key()))
                    QVERIFY2(!photoThere(name), qPrintable(name + " is left behind"));
            } else {
                QVERIFY2(actual.contains(it.key()), qPrintable(it.key() + " is gone"));
                QCOMPARE(actual.value(it.key()), it.value());
                for (const QString &name : photosOf(it.key()))
                    QVERIFY2(photoThere(name), qPrintable(name + " was deleted"));
            }
        }
        QCOMPARE(actual.size(), qsizetype(std::count_if(expected.cbegin(), expected.cend(),
                                                         [](int status) { return status != Removed; })));
    }

    static SandboxServer::ScriptedAnswer uploadReply(const QByteArray &body, int status)
    {
        SandboxServer::ScriptedAnswer answer;
        answer.status = status;
        answer.contentType = "text/html;charset=UTF-8";
        answer.body = body;
        return answer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UploadJobTest::initTestCase();
        qRegisterMetaType<Outcome>();
    }

    void init()
    {
        UploadJobTest::init();
        if (QTest::currentTestFailed())
            return;
        // Both roads to the plain upload server.
        QVERIFY(BatchTrial::storeUploadAddresses(m_backend->server().uploadUrl()));
        // A, B and C are ticked; D is not. B was refused once before.
        ApplicationStore store;
        QVERIFY(BatchTrial::store(store, "A"));
        QVERIFY(BatchTrial::store(store, "B", TreatyStatus::Failed));
        QVERIFY(BatchTrial::store(store, "C"));
        QVERIFY(BatchTrial::store(store, "D"));
    }

    void cleanup()
    {
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(NetworkAgent::DefaultGetTimeoutMs,
                                                                  NetworkAgent::DefaultPostTimeoutMs);
        UploadJobTest::cleanup();
    }

    void backEndBehaviours_data()
    {
        QTest::addColumn<QByteArray>("text"); // scripted; empty: the demo's, accepting acceptedIds
        QTest::addColumn<QStringList>("acceptedIds");
        QTest::addColumn<QByteArray>("upload"); // scripted reply; empty: the upload server's own
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QByteArray>("registration"); // scripted; empty: the demo's
        QTest::addColumn<int>("registrationStatus");
        QTest::addColumn<bool>("registrationDropped"); // no answer at all
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QList<int>>("requests"); // texts, uploads, registrations
        QTest::addColumn<Statuses>("after");

        const QStringList all {"A", "B", "C"};
        const QByteArray refusedA = applicationsAnswer(0, QStringLiteral("商户信息有误"), {"A", "D"});
        const QByteArray expired = SandboxServer::envelope(-1, QStringLiteral("登录已失效"));
        const QByteArray refused = SandboxServer::envelope(0, QStringLiteral("图片同步失败"));
        const QByteArray down("<html>down</html>");

        QTest::newRow("text refused") << refusedA << all << QByteArray() << 200 << QByteArray() << 200 << false
                                      << Outcome::TextRefused << QList<int> {1, 0, 0}
                                      << Statuses {{"A", 1}, {"B", 1}, {"C", 0}, {"D", 0}};
        QTest::newRow("text answered -1") << expired << all << QByteArray() << 200 << QByteArray() << 200 << false
                                          << Outcome::SignInExpired << QList<int> {1, 0, 0}
                                          << Statuses {{"A", 0}, {"B", 1}, {"C", 0}, {"D", 0}};
        QTest::newRow("text accepted for A and C") << QByteArray() << QStringList {"A", "C"} << QByteArray() << 200
                                                   << QByteArray() << 200 << false << Outcome::Registered
                                                   << QList<int> {1, 1, 1}
                                                   << Statuses {{"A", Removed}, {"B", 1}, {"C", Removed}, {"D", 0}};
        QTest::newRow("upload refused") << QByteArray() << all << QByteArray("{success:false,data:[]}") << 200
                                        << QByteArray() << 200 << false << Outcome::UploadRefused
                                        << QList<int> {1, 1, 0} << Statuses {{"A", 3}, {"B", 3}, {"C", 3}, {"D", 0}};
        QTest::newRow("upload failed") << QByteArray() << all << QByteArray("{success:true,data:[]}") << 500
                                       << QByteArray() << 200 << false << Outcome::UploadFailed
                                       << QList<int> {1, 1, 0} << Statuses {{"A", 3}, {"B", 3}, {"C", 3}, {"D", 0}};
        QTest::newRow("registration refused") << QByteArray() << all << QByteArray() << 200 << refused << 200 << false
                                              << Outcome::RegistrationRefused << QList<int> {1, 1, 1}
                                              << Statuses {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 0}};
        QTest::newRow("registration failed with a text")
            << QByteArray() << all << QByteArray() << 200 << down << 502 << false << Outcome::RegistrationFailed
            << QList<int> {1, 1, 1} << Statuses {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 0}};
        QTest::newRow("registration failed without a text")
            << QByteArray() << all << QByteArray() << 200 << QByteArray() << 200 << true << Outcome::RegistrationFailed
            << QList<int> {1, 1, 1} << Statuses {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 0}};
        // Nothing written for the expired registration: the status is the one the upload's record gave (the
        // upload server has the photographs, the next batch only registers them).
        QTest::newRow("registration answered -1") << QByteArray() << all << QByteArray() << 200 << expired << 200
                                                  << false << Outcome::SignInExpired << QList<int> {1, 1, 1}
                                                  << Statuses {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 0}};
        QTest::newRow("all taken") << QByteArray() << all << QByteArray() << 200 << QByteArray() << 200 << false
                                   << Outcome::Registered << QList<int> {1, 1, 1}
                                   << Statuses {{"A", Removed}, {"B", Removed}, {"C", Removed}, {"D", 0}};
    }

    void backEndBehaviours()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, acceptedIds);
        QFETCH(QByteArray, upload);
        QFETCH(int, uploadStatus);
        QFETCH(QByteArray, registration);
        QFETCH(int, registrationStatus);
        QFETCH(bool, registrationDropped);
        QFETCH(Outcome, outcome);
        QFETCH(QList<int>, requests);
        QFETCH(Statuses, after);

        SandboxServer &server = m_backend->server();
        if (!text.isEmpty())
            server.script(TextAction, SandboxServer::json(text));
        setApplicationFilter(server, [acceptedIds](const QJsonObject &application) {
            return acceptedIds.contains(application.value("merInfo").toObject().value("recordId").toString());
        });
        if (!upload.isEmpty())
            server.script(UploadAction, uploadReply(upload, uploadStatus));
        if (!registration.isEmpty())
            server.script(RegistrationAction, SandboxServer::json(registration, registrationStatus));
        if (registrationDropped)
            server.script(RegistrationAction, dropped());

        // D is in the list, not in the batch; the ids come in another order than the list's.
        const auto run = BatchTrial::upload({"C", "A", "B"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, outcome);
        QCOMPARE(run->result->batch, QStringList({"A", "B", "C"}));
        QCOMPARE((QList<int> {sent(TextAction), sent(UploadAction), sent(RegistrationAction)}), requests);
        expectStore(after);
        // What stays keeps the position it went with; D never went.
        const QVariantMap position {{QStringLiteral("latitude"), QStringLiteral("31.23040")},
                                    {QStringLiteral("longitude"), QStringLiteral("121.47370")}};
        ApplicationStore store;
        for (const StoredApplication &application : store.load().applications)
            QCOMPARE(application.info.submitted().value(QStringLiteral("locationInfo")).toMap(),
                     application.info.id() == QLatin1String("D") ? QVariantMap() : position);

        // The text: every application of the batch in list order, each with the position.
        const auto posted = server.requestsFor(TextAction);
        QCOMPARE(posted.first().target,
                 QStringLiteral("/padServer//businessManage/saveOrUpdateMerchantInfo?userId=10231&orgCode=1100"));
        QCOMPARE(BatchTrial::postedIds(posted.first().body), QStringList({"A", "B", "C"}));
        for (const QJsonValue &element : QJsonDocument::fromJson(posted.first().body).array())
            QCOMPARE(element.toObject().value("locationInfo").toObject(),
                     (QJsonObject {{"latitude", "31.23040"}, {"longitude", "121.47370"}}));
        if (requests.at(1) == 0)
            return;
        // The photographs of the accepted applications, under a fresh upper-case UUID, registered
        // as the merchant applications' type.
        QStringList expectedNames;
        for (const QString &id : QStringList {"A", "B", "C"})
            if (acceptedIds.contains(id))
                expectedNames << photosOf(id);
        // A scripted reply stands in for the upload server, which then keeps nothing.
        if (upload.isEmpty())
            QCOMPARE(uploadedNames(), expectedNames);
        const auto uploadRequest = server.requestsFor(UploadAction).first();
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(uploadRequest.queryValue("uuid"))
                    .hasMatch());
        if (requests.at(2) == 1)
            QVERIFY(server.requestsFor(RegistrationAction)
                        .first()
                        .queryValue("picInfo")
                        .startsWith("<merTas><type>merChant</type><pic_url>" + expectedNames.first() + ";"));
    }

    void stopsBeforeSending()
    {
        // Nothing ticked that is stored: nothing sent, nothing said.
        auto run = BatchTrial::upload({"X"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::NothingTicked);
        QVERIFY(run->texts.isEmpty());

        // One incomplete application stops the whole batch.
        ApplicationStore store;
        QVERIFY(BatchTrial::store(store, "E", TreatyStatus::Incomplete));
        run = BatchTrial::upload({"A", "E"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Incomplete);
        QCOMPARE(run->texts, QStringList {BatchUpload::IncompleteText});
        QCOMPARE(sent(TextAction), 0);
        QCOMPARE(statuses().value("A"), 0);
    }

    // A batch after one that a kill cut off: an accepted text is not posted again, confirmed
    // photographs are not uploaded again but are registered with the others.
    void goesOnFromTheJournal()
    {
        ApplicationStore store;
        QVERIFY(store.setStatus({"A"}, TreatyStatus::PhotosNotUploaded).ok());
        QVERIFY(store.setStatus({"B"}, TreatyStatus::PhotosNotSynced).ok());
        QVERIFY(StoreTrial::photosUploaded(store, "B", photosOf("B"), StoreTrial::uploadEntries(photosOf("B"))).ok());

        const auto run = BatchTrial::upload({"A", "B", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->posted, QStringList {"C"});
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).first().body), QStringList {"C"});
        QCOMPARE(uploadedNames(), photosOf("A") + photosOf("C"));
        const QString picInfo = m_backend->server().requestsFor(RegistrationAction).first().queryValue("picInfo");
        QVERIFY2(picInfo.contains("<pic_url>B-0.jpg;/up/B-0.jpg,20</pic_url>"), qPrintable(picInfo));
        QVERIFY(picInfo.contains("<pic_url>A-0.jpg;"));
        expectStore({{"A", Removed}, {"B", Removed}, {"C", Removed}, {"D", 0}});
    }

    // Ids of applications another user collected among the batch's: they are not taken, never
    // sent, and stay as they were; a batch of that user's sends them.
    void takesOnlyTheUsersOwn()
    {
        ApplicationStore store;
        for (const QString &name : photosOf("W"))
            QVERIFY(StoreTrial::writePhoto(name));
        QVERIFY(store.append(StoreTrial::collectedBy(StoreTrial::application("W", photosOf("W")),
                                                     TestUsers::WangFang.userId, TestUsers::WangFang.orgId))
                    .ok());
        auto run = BatchTrial::upload({"W", "A"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->batch, QStringList {"A"});
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).first().body), QStringList {"A"});
        QCOMPARE(uploadedNames(), photosOf("A"));
        expectStore({{"A", Removed}, {"B", 1}, {"C", 0}, {"D", 0}, {"W", 0}});

        QVariantMap wangFang = user();
        wangFang.insert(QStringLiteral("userId"), TestUsers::WangFang.userId);
        m_backend->server().setSignedIn(TestUsers::WangFang.userId, true);
        run = BatchTrial::upload({"B", "W"}, wangFang);
        QVERIFY(run->result);
        QCOMPARE(run->result->batch, QStringList {"W"});
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).last().body), QStringList {"W"});
        expectStore({{"B", 1}, {"C", 0}, {"D", 0}, {"W", Removed}});
    }

    // A photograph that cannot be deleted (a folder of its name), left to delete by an earlier
    // change, holds up no registration: the batch's applications go once registered, and the
    // next batch of the same ids registers nothing again.
    void registeredOnceBesideAPhotographThatCannotGo()
    {
        ApplicationStore store;
        QVERIFY(BatchTrial::store(store, "E"));
        QVERIFY(QFile::remove(Paths::documentFile(photosOf("E").at(0))));
        QVERIFY(QDir().mkpath(Paths::documentFile(photosOf("E").at(0))));
        QVERIFY(store.removeByUser({"E"}).ok());
        QVERIFY(QFileInfo::exists(Paths::documentFile(ApplicationStore::DeletionJournalName)));

        auto run = BatchTrial::upload({"A", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->removed, QStringList({"A", "C"}));
        expectStore({{"A", Removed}, {"B", 1}, {"C", Removed}, {"D", 0}});
        run = BatchTrial::upload({"A", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::NothingTicked);
        QCOMPARE(sent(RegistrationAction), 1);
        QVERIFY(QFileInfo(Paths::documentFile(photosOf("E").at(0))).isDir());
    }

    // Held back: an application whose photograph file is gone, and one whose text was out when
    // the app ended (until the user says to send it again), edited since. The others go on.
    void holdsBack()
    {
        ApplicationStore store;
        QVERIFY(QFile::remove(Paths::documentFile(photosOf("B").at(1))));
        QVERIFY(StoreTrial::textsPosted(store, {"C"}).ok());
        QVERIFY(store.replace(StoreTrial::application("C", photosOf("C"), 1)).ok());

        auto run = BatchTrial::upload({"A", "B", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->missingPhotos, QStringList {"B"});
        QCOMPARE(run->result->inDoubt, QStringList {"C"});
        QCOMPARE(run->result->names.value("B").toString(), QStringLiteral("merName B 第0版"));
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).first().body), QStringList {"A"});
        QCOMPARE(uploadedNames(), photosOf("A"));
        Statuses after = statuses();
        QVERIFY(!after.contains("A"));
        QCOMPARE(after.value("B"), 1);
        QCOMPARE(after.value("C"), 0);
        QVERIFY(photoThere(photosOf("B").at(0)));
        QVERIFY(photoThere(photosOf("C").at(0)));

        // Only the in-doubt one left to send: nothing goes until the user says so.
        run = BatchTrial::upload({"C"}, user());
        QCOMPARE(run->result->outcome, Outcome::NothingToSend);
        QCOMPARE(sent(TextAction), 1);
        run = BatchTrial::upload({"C"}, user(), true);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QVERIFY(!statuses().contains("C"));
    }

    // A damaged record names, among B's photographs, a file that is not B's: the store itself,
    // the work orders' store, a kept-aside copy, a file that is no picture, or D's photograph. B
    // is held back and said to be; nothing of it is sent or deleted, and the others go on.
    void refusesFilesNotItsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the store") << ApplicationStore::FileName;
        QTest::newRow("the work orders' store") << QStringLiteral("Taskidinfo.plist");
        QTest::newRow("a kept-aside store") << QStringLiteral("TreatyInfo.plist.corrupt-20261214090000");
        QTest::newRow("no picture") << QStringLiteral("notes.txt");
        QTest::newRow("another application's photograph") << photosOf("D").at(0);
    }

    void refusesFilesNotItsOwn()
    {
        QFETCH(QString, name);
        if (!QFile::exists(Paths::documentFile(name)))
            QVERIFY(StoreTrial::writePhoto(name));
        ApplicationStore store;
        QVERIFY(store.replace(StoreTrial::application("B", photosOf("B") << name, 1, TreatyStatus::Failed)).ok());
        const QByteArray named = [&] {
            QFile file(Paths::documentFile(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        const auto run = BatchTrial::upload({"A", "B", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->foreignFiles, QStringList {"B"});
        QCOMPARE(run->result->names.value("B").toString(), QStringLiteral("merName B 第1版"));
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).first().body),
                 QStringList({"A", "C"}));
        QCOMPARE(uploadedNames(), photosOf("A") + photosOf("C"));
        // The store itself has changed since: its applications tell what it holds.
        QFile file(Paths::documentFile(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (name != ApplicationStore::FileName)
            QCOMPARE(file.readAll(), named);
        expectStore({{"A", Removed}, {"B", 1}, {"C", Removed}, {"D", 0}});
    }

    // A text whose answer is lost may be at the back end already: the batch's texts stay in
    // doubt, exactly as after a kill. The next batch holds them back; only the user's own
    // "重新上传" posts them again.
    void lostAnswerKeepsTextsInDoubt_data()
    {
        QTest::addColumn<SandboxServer::ScriptedAnswer>("answer");
        SandboxServer::ScriptedAnswer silent;
        silent.neverAnswer = true;
        QTest::newRow("time-out") << silent;
        QTest::newRow("connection dropped") << dropped();
        QTest::newRow("HTTP 502") << SandboxServer::errorPage(502);
        QTest::newRow("HTTP 500 with a JSON text") << SandboxServer::json(SandboxServer::envelope(0, "系统错误"), 500);
        QTest::newRow("unreadable 200") << SandboxServer::json(QByteArray("{\"status\":1,\"merChantList\":["));
    }

    void lostAnswerKeepsTextsInDoubt()
    {
        QFETCH(SandboxServer::ScriptedAnswer, answer);
        NetworkAgent::sharedNetworkAgent()->setTimeoutsForTesting(NetworkAgent::DefaultGetTimeoutMs, 500);
        m_backend->server().script(TextAction, answer);

        auto run = BatchTrial::upload({"A", "B", "C"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::TextFailed);
        QCOMPARE(run->result->inDoubt, QStringList({"A", "B", "C"}));
        QCOMPARE(run->result->names.value("A").toString(), QStringLiteral("merName A 第0版"));
        expectStore({{"A", 0}, {"B", 1}, {"C", 0}, {"D", 0}});
        ApplicationStore store;
        for (const StoredApplication &application : store.load().applications)
            QCOMPARE(application.journal.stage == SubmissionRecord::Stage::Posting, application.info.id() != QLatin1String("D"));

        // Nothing posts them again by itself.
        m_backend->server().clearScript(TextAction);
        run = BatchTrial::upload({"A", "B", "C"}, user());
        QCOMPARE(run->result->outcome, Outcome::NothingToSend);
        QCOMPARE(run->result->inDoubt, QStringList({"A", "B", "C"}));
        QCOMPARE(sent(TextAction), 1);
        // The user's answer does.
        run = BatchTrial::upload({"A", "B", "C"}, user(), true);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(sent(TextAction), 2);
        expectStore({{"A", Removed}, {"B", Removed}, {"C", Removed}, {"D", 0}});
    }

    // Texts that never left (the back end's port closed, its host unknown) are a plain failure:
    // nothing is in doubt and no one is asked; the next batch posts them once. C, in doubt from
    // before and sent again on the user's word, stays in doubt.
    void textNeverSentChangesNothing_data() { TestBackend::unreachableRows(); }

    void textNeverSentChangesNothing()
    {
        QFETCH(TestBackend::Unreachable, how);
        ApplicationStore store;
        QVERIFY(StoreTrial::textsPosted(store, {"C"}).ok());
        QVERIFY(m_backend->makeUnreachable(how));
        auto run = BatchTrial::upload({"A", "B", "C"}, user(), true);
        QVERIFY(m_backend->makeReachable());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::TextNotSent);
        QCOMPARE(run->result->inDoubt, QStringList());
        QCOMPARE(run->result->posted, QStringList());
        QCOMPARE(run->texts.last(), AnswerEnvelope::notSentText());
        expectStore({{"A", 0}, {"B", 1}, {"C", 0}, {"D", 0}});
        for (const StoredApplication &application : store.load().applications)
            QCOMPARE(application.journal.stage == SubmissionRecord::Stage::Posting, application.info.id() == QLatin1String("C"));

        run = BatchTrial::upload({"A", "B", "C"}, user());
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->inDoubt, QStringList {"C"});
        QCOMPARE(sent(TextAction), 1);
        QCOMPARE(BatchTrial::postedIds(m_backend->server().requestsFor(TextAction).first().body), QStringList({"A", "B"}));
        expectStore({{"A", Removed}, {"B", Removed}, {"C", 0}, {"D", 0}});
    }

    // The back end registered the photographs, and the store fails right after: the removal
    // alone (the photographs' deletion journal cannot be written), or every write. The next batch
    // only removes the applications and deletes their photographs: nothing is uploaded or
    // registered a second time.
    void registrationIsNeverAskedTwice_data()
    {
        QTest::addColumn<bool>("everyWrite");
        QTest::newRow("the removal fails") << false;
        QTest::newRow("every write fails") << true;
    }

    void registrationIsNeverAskedTwice()
    {
        QFETCH(bool, everyWrite);
        const QString deletionJournal = Paths::documentFile(ApplicationStore::DeletionJournalName);
        const QString storeFile = ApplicationStore::filePath();
        auto stop = qScopeGuard([] { AtomicFile::setReplacementFailureForTesting({}); });
        const auto registration = arrival(RegistrationAction);
        AtomicFile::setReplacementFailureForTesting([=](const QString &path) {
            if (!*registration)
                return false;
            return path == deletionJournal || (everyWrite && path == storeFile);
        });
        auto run = BatchTrial::upload({"A", "B"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::StoreProblem);
        QCOMPARE(sent(RegistrationAction), 1);
        QVERIFY(statuses().contains("A"));
        AtomicFile::setReplacementFailureForTesting({});

        run = BatchTrial::upload({"A", "B"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(run->result->removed, QStringList({"A", "B"}));
        QCOMPARE(QList<int>({sent(TextAction), sent(RegistrationAction)}), QList<int>({1, 1}));
        QCOMPARE(uploadedNames(), photosOf("A") + photosOf("B"));
        expectStore({{"A", Removed}, {"B", Removed}, {"C", 0}, {"D", 0}});
    }

    // A store that cannot record what the upload server confirmed: the batch stops before the
    // registration, which would stand for photographs the store does not know are there.
    void unrecordedUploadIsNeverRegistered()
    {
        const QString storeFile = ApplicationStore::filePath();
        auto stop = qScopeGuard([] { AtomicFile::setReplacementFailureForTesting({}); });
        const auto upload = arrival(UploadAction);
        AtomicFile::setReplacementFailureForTesting([=](const QString &path) { return path == storeFile && *upload; });
        const auto run = BatchTrial::upload({"A", "B"}, user());
        QVERIFY(run->result);
        QCOMPARE(run->result->outcome, Outcome::StoreProblem);
        QCOMPARE(QList<int>({sent(TextAction), sent(UploadAction), sent(RegistrationAction)}), QList<int>({1, 1, 0}));
        AtomicFile::setReplacementFailureForTesting({});
        // The texts are the back end's; their photographs wait, all there.
        expectStore({{"A", 3}, {"B", 3}, {"C", 0}, {"D", 0}});
    }

    // While a batch is out its applications are its own: another batch, an edit or a deletion of
    // them is refused; a new application saved meanwhile, and an edit of one outside the batch,
    // are in the store afterwards beside the batch's outcome.
    void storeWhileOut()
    {
        SandboxServer::ScriptedAnswer slow
            = SandboxServer::json(applicationsAnswer(1, QStringLiteral("商户信息上传成功"), {"A", "B"}));
        slow.delayMs = 400;
        m_backend->server().script(TextAction, slow);

        QStringList ticked {"A", "B"};
        BatchUpload::Order order;
        order.recordIds = ticked;
        order.userInfo = user();
        auto run = std::make_shared<BatchTrial::Run>();
        BatchUpload::start(order, nullptr, BatchTrial::recordInto(run));
        // The list's ticks change while it is out.
        ticked = {"C", "D"};
        QTRY_COMPARE(sent(TextAction), 1);

        const auto second = BatchTrial::upload({"B", "D"}, user());
        QCOMPARE(second->result->outcome, Outcome::Busy);
        ApplicationStore store;
        QCOMPARE(store.removeByUser({"A"}).error, StoreError::RecordInUpload);
        QCOMPARE(store.replace(StoreTrial::application("B", photosOf("B"), 1)).error, StoreError::RecordInUpload);
        QVERIFY(BatchTrial::store(store, "E"));
        QVERIFY(store.replace(StoreTrial::application("D", photosOf("D"), 1)).ok());

        QTRY_VERIFY_WITH_TIMEOUT(run->result.has_value(), 20000);
        QCOMPARE(run->result->outcome, Outcome::Registered);
        QCOMPARE(sent(TextAction), 1);
        expectStore({{"A", Removed}, {"B", Removed}, {"C", 0}, {"D", 0}, {"E", 0}});
        const StoreContents contents = store.load();
        QCOMPARE(contents.applications.last().info.id(), QStringLiteral("E"));
        QCOMPARE(contents.applications.at(1).info.id(), QStringLiteral("D"));
        QCOMPARE(contents.applications.at(1).info.compareTime.toString(), QStringLiteral("2026/12/14 09:00:01"));
        // Free again.
        QVERIFY(store.removeByUser({"C"}).ok());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestBatchUpload)
#include "tst_batchupload.moc"

// The sandbox's "saveOrUpdateMerchantInfo", posted over real HTTP as the bulk upload posts it: the
// ids it accepts listed in "merChantList" (all of them, or those its switch lets through), a
// refusal that lists the refused ones when it accepts none, what it keeps of an accepted
// application, and the expired sign-in.
#include "BatchUpload.h"
#include "Demo.h"
#include "SandboxTest.h"
#include "CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the application the bulk upload posts for an id; accepts() checks each kept record's body
// against a fresh call with the same id, so the kept body must equal this object exactly.
QJsonObject application(const QString &id)
{
    return {{"merInfo", QJsonObject {{"recordId", id}, {"merName", QString("华联超市 " + id)}}},
            {"merPhotoList", QJsonArray {}},
            {"locationInfo", QJsonObject {}}};
}

// Collects the "id" of each entry in the answer's "merChantList", in answer order; an answer
// without that list gives an empty list.
QStringList listed(const QJsonObject &answer)
{
    QStringList ids;
    for (const QJsonValue &entry : answer.value("merChantList").toArray())
        ids << entry.toObject().value("id").toString();
    return ids;
}

} // namespace

class TestSandboxBatchUpload : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxBatchUpload() : SandboxTest(Data::Demo, {QStringLiteral("10231")}) { }

private:
    // Sends one application per id as a single JSON array to the text path for this user, with
    // organisation "1100" fixed.
    QJsonObject post(const QString &userId, const QStringList &ids)
    {
        QJsonArray body;
        for (const QString &id : ids)
            body.append(application(id));
        return m_backend->postJsonArray(BatchUpload::textPath({{"userId", userId}, {"orgId", "1100"}}), body);
    }

private Q_SLOTS:
    void accepts_data()
    {
        QTest::addColumn<QStringList>("letThrough"); // empty: no switch, all accepted
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all") << QStringList() << 1 << QStringList {"A1", "B2", "C3"} << QStringList {"A1", "B2", "C3"};
        QTest::newRow("some") << QStringList {"B2"} << 1 << QStringList {"B2"} << QStringList {"B2"};
        // When the switch lets none of the three through, the answer has status 0 yet still lists
        // all three ids, and nothing is kept.
        QTest::newRow("none: refused, naming them") << QStringList {"X"} << 0 << QStringList {"A1", "B2", "C3"}
                                                    << QStringList();
    }

    void accepts()
    {
        QFETCH(QStringList, letThrough);
        QFETCH(int, status);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, kept);
        // The filter is set only for rows with a non-empty list, so the "all" row runs with no
        // switch; the lambda copies letThrough, so it does not depend on this row's locals.
        if (!letThrough.isEmpty())
            setApplicationFilter(m_backend->server(), [letThrough](const QJsonObject &application) {
                return letThrough.contains(application.value("merInfo").toObject().value("recordId").toString());
            });
        const QJsonObject answer = post("10231", {"A1", "B2", "C3"});
        // The default of -99 makes a missing or non-numeric status fail the comparison instead of
        // reading as 0, which would match the refusal row.
        QCOMPARE(answer.value("status").toInt(-99), status);
        QVERIFY(!answer.value("statusInfo").toString().isEmpty());
        QCOMPARE(::listed(answer), listed);
        QStringList keptIds;
        // Kept ids are compared as an ordered list, so they must come back in posting order; in
        // the "some" row that is B2 alone.
        for (const QJsonObject &record : (*m_backend)->kept("merchantApplication")) {
            keptIds << record.value("id").toString();
            QCOMPARE(record.value("body").toObject(), application(record.value("id").toString()));
        }
        QCOMPARE(keptIds, kept);
    }

    void expiredSignIn()
    {
        // Only "10231" is signed in by the constructor, so "99999" gets status -1 and nothing is
        // kept.
        const QJsonObject answer = post("99999", {"A1"});
        QCOMPARE(answer.value("status").toInt(), -1);
        QVERIFY((*m_backend)->kept("merchantApplication").isEmpty());
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxBatchUpload)
#include "tst_sandboxbatchupload.moc"

// The sandbox's document types of the collection form's photo section, asked over real HTTP with
// the app's own query: the types of the photo entry in the exact shape of the back end's answer,
// an entry it does not know, and the expired sign-in.
#include "ApplicationPhotos.h"
#include "SandboxTest.h"
#include "CoreTestMain.h"
#include "SandboxUsers.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using SandboxUsers::ZhangWei;

} // namespace

class TestSandboxMerDocument : public SandboxTest
{
    Q_OBJECT

public:
    TestSandboxMerDocument() : SandboxTest(Data::Demo, {QStringLiteral("10231")}) { }

private Q_SLOTS:
    void documentTypes()
    {
        const QJsonObject answer = ask(ApplicationPhotos::documentTypesPath(ZhangWei, "12", "4"));
        QCOMPARE(keysOf(answer), QStringList({"jsonData", "status", "statusInfo"}));
        QCOMPARE(answer.value("status"), QJsonValue(1));
        const QJsonArray types = answer.value("jsonData").toArray();
        QVERIFY(types.size() >= 3);
        for (const QJsonValue &type : types)
            QCOMPARE(keysOf(type.toObject()), QStringList({"branchDocumentTypeId", "documentTypeId", "documentTypeName"}));
        QCOMPARE(types.first().toObject().value("documentTypeName"), QJsonValue("营业执照"));
    }

    void refusals()
    {
        const QJsonObject unknown = ask(ApplicationPhotos::documentTypesPath(ZhangWei, "99", "4"));
        QCOMPARE(unknown.value("status"), QJsonValue(0));
        QVERIFY(!unknown.value("statusInfo").toString().isEmpty());
        (*m_backend)->setSignedIn("10231", false);
        QCOMPARE(ask(ApplicationPhotos::documentTypesPath(ZhangWei, "12", "4")).value("status"),
                 QJsonValue(-1));
    }
};

FIELDPAD_CORE_TEST_MAIN(TestSandboxMerDocument)
#include "tst_sandboxmerdocument.moc"

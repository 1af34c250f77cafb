// Values handed to a scene reach only what the scene declares, and the storyboard keeps the first
// registration of a scene or segue: the mistakes are refused out loud, and nothing changes.
#include "HandOver.h"
#include "Log.h"
#include "Storyboard.h"
#include "TestMain.h"
#include "ViewController.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// A scene of another subsystem, as its opener knows it: by the values it declares.
class TemporaryTaskStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString merchantNo READ merchantNo WRITE setMerchantNo)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount)
    Q_PROPERTY(QString title READ title)

public:
    QString merchantNo() const { return m_merchantNo; }
    void setMerchantNo(const QString &merchantNo)
    {
        m_merchantNo = merchantNo;
        ++setterCalls;
    }
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }

    int setterCalls = 0;

private:
    QString m_merchantNo;
    int m_pageCount = 0;
};

class OtherStub : public ViewController
{
    Q_OBJECT
};

} // namespace

class TestHandOver : public QObject
{
    Q_OBJECT

    QStringList m_misuses;
    Log::MisuseHandler m_previous;

    // Mistakes made on purpose here are recorded, not failures.
    void expectMisuse(const QString &pattern) { QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(pattern)); }

private Q_SLOTS:
    void init()
    {
        m_misuses.clear();
        m_previous = Log::setMisuseHandler([this](const QString &misuse) { m_misuses << misuse; });
        Storyboard::clearForTesting();
    }

    void cleanup() { Log::setMisuseHandler(m_previous); }

    // A declared name goes through the scene's own setter.
    void declaredValuesArrive()
    {
        TemporaryTaskStub scene;
        QVERIFY(HandOver::set(&scene, "merchantNo", QStringLiteral("898110048160001")));
        QVERIFY(HandOver::set(&scene, "pageCount", 2));
        QCOMPARE(scene.merchantNo(), QStringLiteral("898110048160001"));
        QCOMPARE(scene.setterCalls, 1);
        QCOMPARE(scene.pageCount(), 2);
        QVERIFY(m_misuses.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("said");

        QTest::newRow("undeclared name")
            << QByteArray("merchantId") << QVariant("42")
            << "TemporaryTaskStub declares no writable property \"merchantId\": the hand-over is refused";
        QTest::newRow("misspelt name")
            << QByteArray("merchantNO") << QVariant("898110048160001")
            << "TemporaryTaskStub declares no writable property \"merchantNO\": the hand-over is refused";
        QTest::newRow("read-only property")
            << QByteArray("title") << QVariant("x")
            << "TemporaryTaskStub declares no writable property \"title\": the hand-over is refused";
        QTest::newRow("value of the wrong kind")
            << QByteArray("pageCount") << QVariant("two")
            << "TemporaryTaskStub cannot take QString as \"pageCount\": the hand-over is refused";
    }

    // Anything else is refused and said, and the scene is as it was: no dynamic property appears.
    void refusals()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        QFETCH(QString, said);
        TemporaryTaskStub scene;
        expectMisuse(QRegularExpression::escape(said));
        QVERIFY(!HandOver::set(&scene, name.constData(), value));
        QCOMPARE(m_misuses, QStringList {said});
        QVERIFY(scene.dynamicPropertyNames().isEmpty());
        QCOMPARE(scene.merchantNo(), QString());
        QCOMPARE(scene.pageCount(), 0);
    }

    void noScene()
    {
        expectMisuse(QStringLiteral("hand-over of \"merchantNo\" to no scene"));
        QVERIFY(!HandOver::set(nullptr, "merchantNo", QStringLiteral("1")));
        QCOMPARE(m_misuses.size(), 1);
    }

    // The first registration stays: the second is refused and said, whatever it would make.
    void sceneRegisteredOnce()
    {
        QVERIFY(
            Storyboard::registerScene("MerchantSearch", "CreateTemporaryTask", [] { return new TemporaryTaskStub; }));
        expectMisuse(QStringLiteral("storyboard MerchantSearch has a scene CreateTemporaryTask already"));
        QVERIFY(!Storyboard::registerScene("MerchantSearch", "CreateTemporaryTask", [] { return new OtherStub; }));
        QCOMPARE(m_misuses.size(), 1);
        ViewController *made = Storyboard::instantiate("MerchantSearch", "CreateTemporaryTask");
        auto cleanUp = qScopeGuard([made] { delete made; });
        QVERIFY(qobject_cast<TemporaryTaskStub *>(made));

        // The same scene name in another storyboard is another scene.
        QVERIFY(Storyboard::registerScene("MyTask", "CreateTemporaryTask", [] { return new OtherStub; }));
        QCOMPARE(m_misuses.size(), 1);
    }

    void segueRegisteredOnce()
    {
        QVERIFY(Storyboard::registerSegue("MerchantDetailViewController", "CreateTemporaryTask", "MerchantSearch",
                                          "CreateTemporaryTask", Storyboard::SegueKind::Push));
        expectMisuse(QStringLiteral("MerchantDetailViewController has a segue CreateTemporaryTask already"));
        QVERIFY(!Storyboard::registerSegue("MerchantDetailViewController", "CreateTemporaryTask", "Other", "Other",
                                           Storyboard::SegueKind::Modal));
        QCOMPARE(m_misuses.size(), 1);
        Storyboard::SegueTarget target;
        QVERIFY(Storyboard::segueTarget("MerchantDetailViewController", "CreateTemporaryTask", &target));
        QCOMPARE(target.storyboard, QStringLiteral("MerchantSearch"));
        QCOMPARE(target.kind, Storyboard::SegueKind::Push);

        // The same identifier from another class is a segue of its own.
        QVERIFY(Storyboard::registerSegue("TaskPerformController", "CreateTemporaryTask", "MyTask",
                                          "CreateTemporaryTask", Storyboard::SegueKind::Push));
        QCOMPARE(m_misuses.size(), 1);
    }
};

FIELDPAD_TEST_MAIN(TestHandOver)
#include "tst_handover.moc"

/*
 * Tests a registry that calls callbacks by notification name. Each callback is registered under a
 * QObject owner and a name, and post calls the callbacks for that name in the order they were
 * added, passing a Notification with the name, an object payload and userInfo. An owner's
 * destruction or removeObserver drops its entries, and observerCount reports how many remain for a
 * name. Each case gets its own centre from init, and m_calls records "label:name" so that call
 * order can be compared directly. The cases also cover handlers that change the registry during a
 * post, duplicate registration, and the shared default centre.
 */
#include "NotificationCenter.h"
#include "TestMain.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <memory>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private:
    // A private centre per case keeps the cases apart; the default centre is the same class.
    std::unique_ptr<NotificationCenter> m_center;
    // Holds one "label:name" entry per callback call, in call order; init empties it.
    QStringList m_calls;

    // Valid only after init, which creates the centre before every test function.
    NotificationCenter &center() { return *m_center; }

    // An observer that records each call as "<label>:<name>".
    void observe(QObject *observer, const QString &label, const QString &name)
    {
        // label is captured by value, so each registration keeps its own label after the caller's
        // string is gone.
        center().addObserver(observer, name,
                             [this, label](const Notification &n) { m_calls << label + QLatin1Char(':') + n.name; });
    }

private Q_SLOTS:
    void init()
    {
        // A new centre per case means no registration from an earlier case can fire here, even one
        // whose owner is still alive.
        m_center = std::make_unique<NotificationCenter>();
        m_calls.clear();
    }

    void deliversInOrderOfAddingToObserversOfThatName()
    {
        QObject a, b, c;
        observe(&b, QStringLiteral("b"), QStringLiteral("DidCameraFinished"));
        observe(&a, QStringLiteral("a"), QStringLiteral("DidCameraFinished"));
        observe(&c, QStringLiteral("c"), QStringLiteral("OpenCameraTouchDown"));
        observe(&c, QStringLiteral("c"), QStringLiteral("DidCameraFinished"));

        center().post(QStringLiteral("DidCameraFinished"));
        // Delivery follows the order of adding (b, a, c), not the order in which the objects were
        // declared. c's earlier registration for another name does not change its place here.
        QCOMPARE(m_calls, (QStringList {"b:DidCameraFinished", "a:DidCameraFinished", "c:DidCameraFinished"}));
        m_calls.clear();
        center().post(QStringLiteral("OpenCameraTouchDown"));
        QCOMPARE(m_calls, QStringList {"c:OpenCameraTouchDown"});
        m_calls.clear();
        center().post(QStringLiteral("NobodyListens"));
        QVERIFY(m_calls.isEmpty());
        // Counts entries for the name only: b, a and c, not c's entry under OpenCameraTouchDown.
        QCOMPARE(center().observerCount(QStringLiteral("DidCameraFinished")), 3);
    }

    void payloadPassesUntouched()
    {
        QPixmap photo(8, 6);
        photo.fill(Qt::red);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPushButton slot;
        const QVariantMap documentType {{QStringLiteral("documentTypeId"), qlonglong(3)},
                                        {QStringLiteral("documentTypeName"), QStringLiteral("营业执照")}};

        const QList<QVariant> payloads {
            QVariant(
                QVariantMap {{QStringLiteral("photo"), photo}, {QStringLiteral("photoName"), QStringLiteral("a.jpg")}}),
            QVariant(QVariantMap {{QStringLiteral("button"), QVariant::fromValue<QObject *>(&slot)},
                                  {QStringLiteral("image"), image}}),
            QVariant::fromValue<QObject *>(&slot),
            QVariant(documentType),
            QVariant(), // a cancelled photo: no payload at all
        };

        QObject observer;
        QList<Notification> received;
        center().addObserver(&observer, QStringLiteral("DidPhotoOperating"),
                             [&](const Notification &n) { received << n; });
        const QVariantMap userInfo {{QStringLiteral("k"), qlonglong(1)}};
        for (const QVariant &payload : payloads)
            center().post(QStringLiteral("DidPhotoOperating"), payload, userInfo);

        QCOMPARE(received.size(), payloads.size());
        const QVariantMap first = received.at(0).object.toMap();
        QCOMPARE(first.value(QStringLiteral("photo")).typeId(), QMetaType::QPixmap);
        // The same pixmap, shared, not a converted copy.
        QCOMPARE(first.value(QStringLiteral("photo")).value<QPixmap>().cacheKey(), photo.cacheKey());
        QCOMPARE(first.value(QStringLiteral("photoName")).toString(), QStringLiteral("a.jpg"));

        const QVariantMap second = received.at(1).object.toMap();
        QCOMPARE(second.value(QStringLiteral("button")).value<QObject *>(), &slot);
        QCOMPARE(second.value(QStringLiteral("image")).typeId(), QMetaType::QImage);
        QCOMPARE(second.value(QStringLiteral("image")).value<QImage>().cacheKey(), image.cacheKey());

        QCOMPARE(received.at(2).object.value<QObject *>(), &slot);
        // A QVariantMap payload compares equal to the map that was posted.
        QCOMPARE(received.at(3).object, QVariant(documentType));
        // An invalid QVariant arrives still invalid, rather than being replaced by an empty value.
        QVERIFY(!received.at(4).object.isValid());
        for (const Notification &n : received) {
            QCOMPARE(n.name, QStringLiteral("DidPhotoOperating"));
            QCOMPARE(n.userInfo, userInfo);
        }
    }

    void destroyedObserverIsDropped()
    {
        auto *gone = new QObject;
        QObject stays;
        observe(gone, QStringLiteral("gone"), QStringLiteral("N"));
        observe(gone, QStringLiteral("gone"), QStringLiteral("M"));
        observe(&stays, QStringLiteral("stays"), QStringLiteral("N"));
        // Deleting the owner removes both of its registrations, so N drops from 2 to 1 and M from
        // 1 to 0.
        delete gone;
        QCOMPARE(center().observerCount(QStringLiteral("N")), 1);
        QCOMPARE(center().observerCount(QStringLiteral("M")), 0);
        center().post(QStringLiteral("N"));
        center().post(QStringLiteral("M"));
        QCOMPARE(m_calls, QStringList {"stays:N"});
    }

    // What an earlier handler does during a post decides what the later ones see.
    void changesDuringPost_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("firstPost");
        QTest::addColumn<QStringList>("secondPost");
        QTest::newRow("destroys a later observer") << "delete later" << QStringList {"a:N"} << QStringList {"a:N"};
        QTest::newRow("destroys its own observer")
            << "delete self" << QStringList {"a:N", "b:N"} << QStringList {"b:N"};
        QTest::newRow("removes a later observer") << "remove later" << QStringList {"a:N"} << QStringList {"a:N"};
        QTest::newRow("removes every observer of the name") << "remove all" << QStringList {"a:N"} << QStringList {};
        QTest::newRow("adds an observer") << "add" << QStringList {"a:N", "b:N"} << QStringList {"a:N", "b:N", "new:N"};
        QTest::newRow("posts another notification")
            << "post" << QStringList {"a:N", "x:Other", "b:N"} << QStringList {"a:N", "b:N"};
    }

    // a's handler acts only on its first call. b is registered after a, so whatever a does happens
    // before b's turn in the same post. For example, with "delete later" b is gone before its
    // turn, so the first post shows only "a:N".
    void changesDuringPost()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, firstPost);
        QFETCH(QStringList, secondPost);

        auto *a = new QObject;
        auto *b = new QObject;
        QObject added, other;
        // The unique_ptrs own a and b, so the handler can destroy either through reset while any
        // survivor is still freed at the end. The lambda captures them by reference for that
        // reason.
        std::unique_ptr<QObject> ownA(a), ownB(b);
        bool once = false;
        // With "add", the new observer is not called in the post during which it was added, only
        // from the next one on. With "post", the nested post is delivered at once, between a and
        // b.
        center().addObserver(a, QStringLiteral("N"), [&](const Notification &n) {
            m_calls << QStringLiteral("a:") + n.name;
            if (once)
                return;
            once = true;
            if (action == QLatin1String("delete later"))
                ownB.reset();
            else if (action == QLatin1String("delete self"))
                ownA.reset(); // the handler's own observer goes away while it runs
            else if (action == QLatin1String("remove later"))
                center().removeObserver(b, QStringLiteral("N"));
            else if (action == QLatin1String("remove all")) {
                center().removeObserver(a);
                center().removeObserver(b);
            } else if (action == QLatin1String("add"))
                observe(&added, QStringLiteral("new"), QStringLiteral("N"));
            else if (action == QLatin1String("post"))
                center().post(QStringLiteral("Other"));
        });
        observe(b, QStringLiteral("b"), QStringLiteral("N"));
        observe(&other, QStringLiteral("x"), QStringLiteral("Other"));

        center().post(QStringLiteral("N"));
        QCOMPARE(m_calls, firstPost);
        m_calls.clear();
        // The second post then makes no change and shows only who is still registered after the
        // first.
        once = true;
        center().post(QStringLiteral("N"));
        QCOMPARE(m_calls, secondPost);
    }

    void removeObserver()
    {
        QObject a, b;
        observe(&a, QStringLiteral("a"), QStringLiteral("N"));
        observe(&a, QStringLiteral("a"), QStringLiteral("M"));
        observe(&b, QStringLiteral("b"), QStringLiteral("N"));

        // Removal by name leaves a's registration under M in place.
        center().removeObserver(&a, QStringLiteral("N"));
        center().post(QStringLiteral("N"));
        center().post(QStringLiteral("M"));
        QCOMPARE(m_calls, (QStringList {"b:N", "a:M"}));

        m_calls.clear();
        observe(&a, QStringLiteral("a"), QStringLiteral("N"));
        // Without a name, removal drops the owner from every name, including one re-added just
        // before.
        center().removeObserver(&a); // every name
        center().post(QStringLiteral("N"));
        center().post(QStringLiteral("M"));
        QCOMPARE(m_calls, QStringList {"b:N"});
        QCOMPARE(center().observerCount(QStringLiteral("M")), 0);
    }

    // Observing twice means being called twice; one removal ends both, as the photo controls'
    // observation count expects.
    void observingTwice()
    {
        QObject a;
        observe(&a, QStringLiteral("a"), QStringLiteral("N"));
        observe(&a, QStringLiteral("a"), QStringLiteral("N"));
        // Two registrations by one owner for one name count as two entries.
        QCOMPARE(center().observerCount(QStringLiteral("N")), 2);
        center().post(QStringLiteral("N"));
        QCOMPARE(m_calls, (QStringList {"a:N", "a:N"}));
        center().removeObserver(&a, QStringLiteral("N"));
        QCOMPARE(center().observerCount(QStringLiteral("N")), 0);
    }

    // An observer that unregistered and is then destroyed, or one re-added after removal, must
    // still be tracked correctly.
    void readdAfterRemovalStillDropsOnDestroy()
    {
        auto *a = new QObject;
        observe(a, QStringLiteral("a"), QStringLiteral("N"));
        center().removeObserver(a);
        observe(a, QStringLiteral("a"), QStringLiteral("N"));
        delete a;
        // Destroying a drops the second registration, even though a had been removed once before
        // it was re-added.
        QCOMPARE(center().observerCount(QStringLiteral("N")), 0);
        center().post(QStringLiteral("N"));
        QVERIFY(m_calls.isEmpty());
    }

    void defaultCenterIsOne()
    {
        // Every call returns the same object.
        QCOMPARE(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
        QObject a;
        int calls = 0;
        // a lives on the stack, so its destruction at the end of the case drops this entry from
        // the shared centre, which outlives the case.
        NotificationCenter::defaultCenter().addObserver(&a, QStringLiteral("N"),
                                                        [&](const Notification &) { ++calls; });
        NotificationCenter::defaultCenter().post(QStringLiteral("N"));
        QCOMPARE(calls, 1);
    }
};

FIELDPAD_TEST_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"

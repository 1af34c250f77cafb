#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

struct Notification
{
    QString name;
    QVariant object; // the payload, passed through untouched
    QVariantMap userInfo;
};

// Named notifications inside the app. post() calls the observers of that name synchronously, in
// the order they were added. An observer is dropped as soon as it is destroyed, so a handler
// never runs for a dead object, even when an earlier handler of the same post destroyed it.
// Observers added while a post is running are called from the next post on. GUI thread only.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // The same observer may observe a name more than once; each registration is called.
    void addObserver(QObject *observer, const QString &name, Handler handler);
    // An empty name removes every registration of the observer.
    void removeObserver(QObject *observer, const QString &name = {});
    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

    NotificationCenter() = default;

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QObject *key = nullptr; // identity for removal after the QPointer has gone null
        Handler handler;
        bool active = true;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void forget(QObject *observer);
    void prune(const QString &name);

    QHash<QString, QList<EntryPtr>> m_entries;
    QHash<QObject *, QMetaObject::Connection> m_watched;
};

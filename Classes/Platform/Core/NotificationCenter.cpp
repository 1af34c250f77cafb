/*
 * Keeps named lists of shared registration records. post walks a snapshot of one list, while
 * removal and destruction only clear a record's active flag and then prune the emptied records.
 * Each observed object gets one destroyed-signal connection, which drives forget, and
 * removeObserver drops that connection once the object has no live registration left under any
 * name.
 */
#include "NotificationCenter.h"

#include "Log.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Created on the first call and never deleted here, so the returned reference stays valid
    // until the process ends.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    // A null observer or an empty handler is refused with a warning, and nothing is stored or
    // watched.
    if (!observer || !handler) {
        qCWarning(lcApp).noquote() << "notification center: ignoring an observer without object or handler for" << name;
        return;
    }
    // Records are shared pointers so that a snapshot taken by a running post sees later changes to
    // the active flag.
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->key = observer;
    entry->handler = std::move(handler);
    m_entries[name].append(entry);
    // Only one destroyed connection is made per object, however many names it observes; the lambda
    // keeps the raw pointer only as the key for forget.
    if (!m_watched.contains(observer))
        m_watched.insert(observer,
                         connect(observer, &QObject::destroyed, this, [this, observer] { forget(observer); }));
}

void NotificationCenter::removeObserver(QObject *observer, const QString &name)
{
    if (!observer)
        return;
    // Set when the observer still has an active record under a name that this call leaves alone.
    bool stillObserving = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        for (const EntryPtr &entry : std::as_const(it.value())) {
            if (entry->key != observer)
                continue;
            // For example, an observer of "A" and "B" removed from "A" keeps its "B" record
            // active, so stillObserving becomes true and the destroyed watch is kept.
            if (name.isEmpty() || it.key() == name)
                entry->active = false;
            else if (entry->active)
                stillObserving = true;
        }
    }
    if (name.isEmpty())
        for (const QString &key : m_entries.keys())
            prune(key);
    else
        prune(name);
    if (!stillObserving)
        disconnect(m_watched.take(observer));
}

// Runs from the destroyed signal. It clears the object's records under every name and then prunes
// every list, so no later post can reach them.
void NotificationCenter::forget(QObject *observer)
{
    m_watched.remove(observer);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        for (const EntryPtr &entry : std::as_const(it.value()))
            if (entry->key == observer)
                entry->active = false;
    for (const QString &key : m_entries.keys())
        prune(key);
}

void NotificationCenter::prune(const QString &name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    // Drops records that were deactivated or whose object is gone; an emptied name is erased, so
    // m_entries holds no empty lists.
    it.value().removeIf([](const EntryPtr &entry) { return !entry->active || !entry->observer; });
    if (it.value().isEmpty())
        m_entries.erase(it);
}

void NotificationCenter::post(const QString &name, const QVariant &object, const QVariantMap &userInfo)
{
    // A copy of the list as it is now: handlers may add or remove observers, or destroy them,
    // while we go through it. Removals are seen through the shared entries.
    const QList<EntryPtr> entries = m_entries.value(name);
    if (entries.isEmpty())
        return;
    const Notification notification {name, object, userInfo};
    for (const EntryPtr &entry : entries) {
        // Checked per record at call time, so a removal or destruction by an earlier handler in
        // the same post takes effect at once.
        if (!entry->active || !entry->observer)
            continue;
        // Keep the handler alive even if its own registration is removed while it runs.
        const Handler handler = entry->handler;
        handler(notification);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    int count = 0;
    // Counts only active records with a living object; an unknown name gives zero.
    for (const EntryPtr &entry : m_entries.value(name))
        if (entry->active && entry->observer)
            ++count;
    return count;
}

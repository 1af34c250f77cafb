/*
 * A single settings store that keeps a variant map loaded from a property list. Setters normalise
 * a value, store it, mark the store dirty and restart a single-shot timer. synchronize writes the
 * map only when it is dirty, and runs when the timer fires and when the app is about to quit. load
 * starts empty when the file is missing or bad. It moves a bad file aside and keeps its new name
 * for takeKeptAsideFile.
 */
#include "UserDefaults.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"
#include "PropertyList.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

// Created by the first standard() call and never deleted.
UserDefaults *s_standard = nullptr;

// Long enough to fold the handful of setters one answer makes into a single write, short enough
// that a crash right after loses next to nothing.

bool isNumber(const QVariant &value)
{
    // LongLong and Double are the two number types the typed getters expect to find stored.
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
}

} // namespace

UserDefaults::UserDefaults()
{
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(WriteDelayMs);
    // Each change restarts the timer, so a burst of setters gives one write WriteDelayMs after the
    // last of them.
    connect(m_writeTimer, &QTimer::timeout, this, [this] { synchronize(); });
    // Without an application object there is no quit hook. Only the timer or an explicit
    // synchronize writes then.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { synchronize(); });
    // Runs after the timer exists, because load stops it.
    load();
}

UserDefaults &UserDefaults::standard()
{
    if (!s_standard)
        s_standard = new UserDefaults;
    return *s_standard;
}

QString UserDefaults::filePath()
{
    return Paths::preferences() + QStringLiteral("/fieldpad.plist");
}

void UserDefaults::load()
{
    // Any unsaved changes in memory are dropped here.
    m_writeTimer->stop();
    m_dirty = false;
    m_values.clear();
    m_keptAside.clear();
    m_path = filePath();

    const PropertyList::ReadResult result = PropertyList::read(m_path);
    switch (result.status) {
    case PropertyList::Status::Missing:
        return;
    case PropertyList::Status::Ok:
        // A readable file whose top level is not a dictionary falls through to be kept aside, just
        // as a corrupt one is.
        if (result.value.typeId() == QMetaType::QVariantMap) {
            m_values = result.value.toMap();
            return;
        }
        qCWarning(lcStore).noquote() << "user defaults: top level of" << m_path << "is not a dictionary";
        break;
    case PropertyList::Status::Corrupt:
    case PropertyList::Status::IoError:
        qCWarning(lcStore).noquote() << "user defaults: cannot load" << result.errorText;
        break;
    }
    // Start empty, but never write over the bad file: it may be all that is left of the
    // user's settings and someone may want to look at it.
    QString error;
    const QString aside = AtomicFile::keepAside(m_path, &error);
    if (aside.isEmpty())
        qCWarning(lcStore).noquote() << "user defaults: could not keep the bad file aside:" << error;
    else
        qCWarning(lcStore).noquote() << "user defaults: kept the bad file as" << aside << "and started empty";
    // Stays empty when keeping aside failed, so takeKeptAsideFile has nothing to report.
    m_keptAside = aside;
}

QString UserDefaults::takeKeptAsideFile()
{
    // Returns the name and clears it in one step, so the name is given once.
    return std::exchange(m_keptAside, QString());
}

void UserDefaults::changed()
{
    m_dirty = true;
    m_writeTimer->start();
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    return m_values.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid value deletes the key. That counts as success even when the key was absent.
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    QString error;
    // Converts the value to its canonical property-list type. The result is invalid, with error
    // set, when that cannot be done, and the old value then stays.
    const QVariant stored = PropertyList::normalized(value, &error);
    if (!stored.isValid()) {
        // The key only: values here include passwords.
        qCWarning(lcStore).noquote() << "user defaults: not storing" << key << "-" << error;
        return false;
    }
    m_values.insert(key, stored);
    changed();
    return true;
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    // Marks the store dirty only when a key was actually removed. Removing an absent key schedules
    // no write.
    if (m_values.remove(key) > 0)
        changed();
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant(qlonglong(value)), key);
}

void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setString(const QString &value, const QString &key)
{
    // A null QString is still a text: keep it as "" rather than dropping the key.
    setObject(QVariant(value.isNull() ? QStringLiteral("") : value), key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A stored null text is read as "", so only an absent key gives a null QString.
        return text.isNull() ? QStringLiteral("") : text;
    }
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits let the text read back as the same double, for example 0.1
        // gives "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return {};
    }
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // "42" gives 42. "4.7" fails as an integer but reads as a double, giving 4. "abc" gives 0.
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        return ok ? qint64(d) : 0;
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Matches "yes" or "true" in any case. Other texts count as true only when they are a
        // non-zero number, so "2" is true while "0.0" and "no" are false.
        if (text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && d != 0.0;
    }
    return false;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

bool UserDefaults::synchronize()
{
    // Stopped first, so that a pending timeout does not run a second write.
    m_writeTimer->stop();
    if (!m_dirty)
        return true;
    QString error;
    // On failure m_dirty stays set, so the next change or explicit synchronize tries again. The
    // timer is not restarted here.
    if (!PropertyList::write(m_path, m_values, &error)) {
        qCWarning(lcStore).noquote() << "user defaults: synchronize failed:" << error;
        return false;
    }
    m_dirty = false;
    return true;
}

bool UserDefaults::isInteger(const QVariant &value)
{
    // Accepts every built-in integer type, signed or unsigned and of any width, and nothing else:
    // bools, doubles and texts all give false.
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong
        || value.typeId() == QMetaType::Long || value.typeId() == QMetaType::ULong || value.typeId() == QMetaType::Short
        || value.typeId() == QMetaType::UShort;
}

void UserDefaults::reloadForTesting()
{
    // The first call creates the store, whose constructor has already loaded it once.
    standard().load();
}

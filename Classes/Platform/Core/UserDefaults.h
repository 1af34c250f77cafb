#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;

// The app's small settings store: typed values in Paths::preferences() + "/fieldpad.plist".
//
// Values keep their property-list type: the number 1 and the text "1" are different values, and
// an absent key is not the same as an empty text. Every setter also schedules a write on the
// event loop, so a forgotten synchronize() loses nothing for long; synchronize() writes at once.
// GUI thread only.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    static UserDefaults &standard();

    // The stored value in its canonical type (see PropertyList.h); invalid when the key is absent.
    QVariant objectForKey(const QString &key) const;
    bool contains(const QString &key) const;
    // Stores a copy of the value. An invalid QVariant removes the key. Returns false (and logs)
    // when the value holds something a property list cannot carry; the old value then stays.
    bool setObject(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);

    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void setBool(bool value, const QString &key);
    void setString(const QString &value, const QString &key);

    // The typed getters convert where that is unambiguous and otherwise answer "nothing":
    // stringForKey gives a null QString for an absent key (an empty text stays empty but not null)
    // and the text of a number; integerForKey/doubleForKey read numbers, bools and numeric texts
    // and give 0 otherwise; boolForKey is true for true, a non-zero number, or a text "YES",
    // "true" or a non-zero number; dictionaryForKey/arrayForKey give an empty container when the
    // value is absent or of another type.
    QString stringForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;

    QVariantMap dictionaryRepresentation() const { return m_values; }

    // Writes the whole store atomically when anything changed since the last write. False (and a
    // warning in the log) when the file could not be written; the previous file is then intact
    // and the changes stay pending for the next attempt.
    bool synchronize();

    // The file the store was last loaded from when it could not be read and was kept aside
    // (AtomicFile::keepAside), so that start-up can tell the user why they were forgotten. Given
    // once: later calls answer an empty string until another bad file is kept aside.
    QString takeKeptAsideFile();

    // True when the value is a stored integer (not a bool, real or text).
    static bool isInteger(const QVariant &value);
    // The file the store lives in, for the current home.
    static QString filePath();

    // Forgets what is in memory, including unsaved changes, and reads the file again, as after a
    // restart. Tests call it after switching FIELDPAD_HOME.
    static void reloadForTesting();

    // Changes are written this long after the last one, unless synchronised first.
    static constexpr int WriteDelayMs = 50;

private:
    UserDefaults();
    void load();
    void changed();

    QString m_path;
    QVariantMap m_values;
    QString m_keptAside;
    bool m_dirty = false;
    QTimer *m_writeTimer = nullptr;
};

#pragma once

// Helpers for the tests of the storage classes.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <csignal>
#include <sys/resource.h>

namespace StoreTest {

// Compares two values strictly: QVariant's own == calls 1 and 1.0, or 1 and true, equal, which is
// exactly the confusion a typed store must not have. Returns where they differ, empty when equal.
inline QString difference(const QVariant &expected, const QVariant &actual, const QString &at = QStringLiteral("root"))
{
    if (expected.typeId() != actual.typeId())
        return QStringLiteral("%1: type %2, expected %3")
            .arg(at, QString::fromLatin1(actual.metaType().name()), QString::fromLatin1(expected.metaType().name()));
    switch (expected.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList e = expected.toList();
        const QVariantList a = actual.toList();
        if (e.size() != a.size())
            return QStringLiteral("%1: %2 items, expected %3").arg(at).arg(a.size()).arg(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString d = difference(e.at(i), a.at(i), at + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QMetaType::QVariantMap: {
        const QVariantMap e = expected.toMap();
        const QVariantMap a = actual.toMap();
        if (e.keys() != a.keys())
            return QStringLiteral("%1: keys %2, expected %3")
                .arg(at, a.keys().join(QLatin1Char(',')), e.keys().join(QLatin1Char(',')));
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            const QString d = difference(it.value(), a.value(it.key()), at + QLatin1Char('.') + it.key());
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    case QMetaType::QDateTime: {
        const QDateTime e = expected.toDateTime();
        const QDateTime a = actual.toDateTime();
        if (a.timeSpec() != Qt::UTC)
            return QStringLiteral("%1: date not in UTC").arg(at);
        if (e != a)
            return QStringLiteral("%1: %2, expected %3")
                .arg(at, a.toString(Qt::ISODateWithMs), e.toString(Qt::ISODateWithMs));
        return {};
    }
    case QMetaType::QString:
        // A null and an empty text would both pass ==; only the text matters on disk.
        if (expected.toString() != actual.toString())
            return QStringLiteral("%1: \"%2\", expected \"%3\"").arg(at, actual.toString(), expected.toString());
        return {};
    case QMetaType::Double: {
        const double e = expected.toDouble();
        const double a = actual.toDouble();
        if (e != a)
            return QStringLiteral("%1: %2, expected %3")
                .arg(at, QString::number(a, 'g', 17), QString::number(e, 'g', 17));
        return {};
    }
    default:
        if (expected != actual)
            return QStringLiteral("%1: %2, expected %3").arg(at, actual.toString(), expected.toString());
        return {};
    }
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Makes every write past `bytes` fail with EFBIG, as a full disk would, for as long as it lives.
// Works for root too, unlike a read-only folder.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    bool active() const { return m_active; }

private:
    rlimit m_saved {};
    bool m_active = false;
};

// Files of a folder other than the ones expected: left-over temporary files of a failed write.
inline QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An XML property list of `depth` arrays (or dictionaries) one inside the other, around a number.
inline QByteArray nestedXml(int depth, bool dicts = false)
{
    const QByteArray open = dicts ? QByteArray("<dict><key>k</key>") : QByteArray("<array>");
    const QByteArray close = dicts ? QByteArray("</dict>") : QByteArray("</array>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + open.repeated(depth)
        + "<integer>7</integer>" + close.repeated(depth) + "</plist>\n";
}

// A binary property list of `depth` arrays one inside the other around the number 7, each array
// holding `refs` references to the same next one (so that it unfolds into refs^depth values), or
// an array that holds itself when `cycle`.
inline QByteArray nestedBinary(int depth, int refs = 1, bool cycle = false)
{
    auto be = [](quint64 v, int n) {
        QByteArray out(n, '\0');
        for (int i = n - 1; i >= 0; --i, v >>= 8)
            out[i] = char(v & 0xFF);
        return out;
    };
    QByteArray data("bplist00");
    QList<quint64> offsets;
    for (int i = 0; i < depth; ++i) {
        offsets << quint64(data.size());
        data += char(0xA0 | refs);
        for (int r = 0; r < refs; ++r)
            data += be(cycle ? 0 : quint64(i + 1), 4);
    }
    offsets << quint64(data.size());
    data += char(0x10);
    data += char(7);
    const quint64 table = quint64(data.size());
    for (quint64 offset : offsets)
        data += be(offset, 4);
    data += QByteArray(6, '\0');
    data += char(4); // offset size
    data += char(4); // reference size
    data += be(quint64(offsets.size()), 8);
    data += be(0, 8); // top object
    data += be(table, 8);
    return data;
}

// How many arrays or dictionaries are nested in value, counting value itself.
inline int nesting(const QVariant &value)
{
    int depth = 0;
    QVariant v = value;
    for (;;) {
        if (v.typeId() == QMetaType::QVariantList && !v.toList().isEmpty())
            v = v.toList().first();
        else if (v.typeId() == QMetaType::QVariantMap && !v.toMap().isEmpty())
            v = v.toMap().first();
        else
            break;
        ++depth;
    }
    return depth;
}

} // namespace StoreTest

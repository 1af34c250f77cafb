/*
 * Maps each stored field name to its member, turns loosely typed variant values into whole
 * numbers, and derives from a record its index, status code, text id, uploaded dictionary and
 * photograph names. missingPhotos() builds on photoNames(), which builds on submitted();
 * collected() assembles a new record from a form's dictionary.
 */
#include "TreatyInfo.h"

#include "Formats.h"
#include "MerInfo.h"
#include "Paths.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

const QList<RecordField<TreatyInfo>> &TreatyInfo::fields()
{
    // Built once on first use; each entry ties a dictionary key to the member that holds its
    // value.
    static const QList<RecordField<TreatyInfo>> table {
        {QLatin1String("treatyIndex"), &TreatyInfo::treatyIndex},
        {QLatin1String("merName"), &TreatyInfo::merName},
        {QLatin1String("compareTime"), &TreatyInfo::compareTime},
        {QLatin1String("people"), &TreatyInfo::people},
        {QLatin1String("recordId"), &TreatyInfo::recordId},
        {QLatin1String("status"), &TreatyInfo::status},
        {QLatin1String("submitDict"), &TreatyInfo::submitDict},
    };
    return table;
}

std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values above the signed maximum give none: 18446744073709551615 has no qint64
        // form.
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    case QMetaType::Double: {
        // A real counts only when whole and finite: 42.0 gives 42, 42.5, NaN and infinity give
        // none.
        const double d = value.toDouble();
        // 2^63 itself is out of range; every smaller whole double fits.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2233720368547758e18)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> TreatyInfo::index() const
{
    return wholeNumber(treatyIndex);
}

std::optional<int> TreatyInfo::statusCode() const
{
    const std::optional<qint64> code = wholeNumber(status);
    // A whole number outside int, such as 2147483648, gives none rather than a truncated code.
    if (!code || *code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*code);
}

QString TreatyInfo::id() const
{
    // A numeric recordId gives an empty id, so such a record cannot be ticked or found by id.
    return recordId.typeId() == QMetaType::QString ? recordId.toString() : QString();
}

QVariantMap TreatyInfo::submitted() const
{
    QVariantMap map;
    RecordFields::asMap(submitDict, &map);
    return map;
}

QStringList TreatyInfo::photoNames() const
{
    QStringList names;
    for (const QVariant &entry : submitted().value(QStringLiteral("merPhotoList")).toList()) {
        QVariantMap photo;
        // Entries of merPhotoList that are not dictionaries are skipped.
        if (!RecordFields::asMap(entry, &photo))
            continue;
        const QVariant name = photo.value(QStringLiteral("filePath"));
        if (name.typeId() == QMetaType::QString && !name.toString().isEmpty())
            names << name.toString();
    }
    return names;
}

QStringList TreatyInfo::missingPhotos() const
{
    QStringList missing;
    for (const QString &name : photoNames()) {
        const QString file = Paths::documentFile(name);
        // A name that Paths cannot turn into a file, giving an empty path, counts as missing like
        // an absent file.
        if (file.isEmpty() || !QFileInfo(file).isFile())
            missing << name;
    }
    return missing;
}

TreatyInfo TreatyInfo::collected(const QString &recordId, const QVariantMap &submitDict, TreatyStatus status,
                                 const QDateTime &savedAt)
{
    TreatyInfo info;
    const MerInfo merInfo = MerInfo::fromDictionary(submitDict.value(QStringLiteral("merInfo")));
    info.merName = merInfo.merName;
    info.people = merInfo.people;
    info.compareTime = Formats::slashedTime(savedAt);
    info.recordId = recordId;
    // The enum is stored as a plain int so that statusCode() reads it back through wholeNumber().
    info.status = int(status);
    info.submitDict = submitDict;
    return info;
}

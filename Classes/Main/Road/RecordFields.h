#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QVariant>
#include <QVariantHash>
#include <QVariantMap>

// The flat records of an application (MerInfo, MerApply, MerPhoto, TreatyInfo) and of a branch's
// change of material (MerchantBaseInfoChange) are stored, sent and handed between screens as
// dictionaries keyed by their field names. Each record lists its fields
// in one explicit table; the conversion in both directions goes by that table only:
//
//   to a dictionary    one entry per field that is set; an absent field has no entry
//   from a dictionary  each field takes the entry of its name; other entries are ignored; a null
//                      entry leaves the field absent; values as they are (a number stays a
//                      number, a text a text); anything but a dictionary gives an empty record
//
// A field is a QVariant: invalid while absent, otherwise the value as set or as it came.
template<class Record>
struct RecordField
{
    QLatin1String name;
    QVariant Record::*member;
};

namespace RecordFields {

// Null in every form it reaches us: a JSON null, a null pointer, an empty QVariant.
inline bool isNull(const QVariant &value)
{
    if (value.typeId() == QMetaType::QJsonValue) {
        const QJsonValue json = value.toJsonValue();
        return json.isNull() || json.isUndefined();
    }
    return value.isNull();
}

inline bool isSet(const QVariant &value)
{
    return !isNull(value);
}

// The entries of a dictionary in any of the forms it reaches us; false for anything else.
inline bool asMap(const QVariant &value, QVariantMap *map)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        *map = value.toMap();
        return true;
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        map->clear();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map->insert(it.key(), it.value());
        return true;
    }
    case QMetaType::QJsonObject:
        *map = value.toJsonObject().toVariantMap();
        return true;
    case QMetaType::QJsonValue:
        if (!value.toJsonValue().isObject())
            return false;
        *map = value.toJsonValue().toObject().toVariantMap();
        return true;
    default:
        return false;
    }
}

template<class Record>
QVariantMap toDictionary(const Record &record)
{
    QVariantMap out;
    for (const RecordField<Record> &field : Record::fields()) {
        const QVariant &value = record.*(field.member);
        if (isSet(value))
            out.insert(field.name, value.typeId() == QMetaType::QJsonValue ? value.toJsonValue().toVariant() : value);
    }
    return out;
}

template<class Record>
Record fromDictionary(const QVariant &dictionary)
{
    Record record;
    QVariantMap map;
    if (!asMap(dictionary, &map))
        return record;
    for (const RecordField<Record> &field : Record::fields()) {
        const auto it = map.constFind(field.name);
        if (it == map.cend() || isNull(it.value()))
            continue;
        record.*(field.member)
            = it.value().typeId() == QMetaType::QJsonValue ? it.value().toJsonValue().toVariant() : it.value();
    }
    return record;
}

// The names of the table, in its order.
template<class Record>
QStringList names()
{
    QStringList out;
    for (const RecordField<Record> &field : Record::fields())
        out << QString(field.name);
    return out;
}

} // namespace RecordFields

#pragma once

#include "RecordFields.h"

#include <QVariant>
#include <QVariantMap>

// The choices of the application section: equipment type, merchant category, merchant type and
// fees. 11 fields under these exact names; see RecordFields.h for the dictionary form.
struct MerApply
{
    QVariant recordId; // never set by the form
    QVariant name;
    QVariant num;
    QVariant equipmentTypeId; // the chosen equipment type's "value"
    QVariant MMCBig; // the chosen category class's "pid"
    QVariant MMCSmall; // the chosen subclass's name
    QVariant MerTypeId; // never set by the form
    QVariant MerType; // the chosen merchant type's "Mcc" code
    QVariant MerCess;
    QVariant MerCessOther;
    QVariant userId; // never set by the form

    // Every field under its name, in the order above.
    static const QList<RecordField<MerApply>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }
    static MerApply fromDictionary(const QVariant &dictionary)
    {
        return RecordFields::fromDictionary<MerApply>(dictionary);
    }
};

inline const QList<RecordField<MerApply>> &MerApply::fields()
{
    static const QList<RecordField<MerApply>> table {
        {QLatin1String("recordId"), &MerApply::recordId},
        {QLatin1String("name"), &MerApply::name},
        {QLatin1String("num"), &MerApply::num},
        {QLatin1String("equipmentTypeId"), &MerApply::equipmentTypeId},
        {QLatin1String("MMCBig"), &MerApply::MMCBig},
        {QLatin1String("MMCSmall"), &MerApply::MMCSmall},
        {QLatin1String("MerTypeId"), &MerApply::MerTypeId},
        {QLatin1String("MerType"), &MerApply::MerType},
        {QLatin1String("MerCess"), &MerApply::MerCess},
        {QLatin1String("MerCessOther"), &MerApply::MerCessOther},
        {QLatin1String("userId"), &MerApply::userId},
    };
    return table;
}

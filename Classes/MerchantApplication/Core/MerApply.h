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

    static const QList<RecordField<MerApply>> &fields();

    QVariantMap toDictionary() const { return RecordFields::toDictionary(*this); }
    static MerApply fromDictionary(const QVariant &dictionary)
    {
        return RecordFields::fromDictionary<MerApply>(dictionary);
    }
};

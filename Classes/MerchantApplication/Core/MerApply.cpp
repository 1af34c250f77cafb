/*
 * Builds, on first call, the table that pairs each MerApply member with the key it is stored and
 * sent under. RecordFields reads this table for both toDictionary and fromDictionary, so these
 * keys, case included, decide what both directions read and write.
 */
#include "MerApply.h"

const QList<RecordField<MerApply>> &MerApply::fields()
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

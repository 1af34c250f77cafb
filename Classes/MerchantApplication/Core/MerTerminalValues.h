#pragma once

#include "MerInfo.h"

#include <QString>
#include <QVariantMap>

// What the terminal section shows: the three serial numbers, under their MerInfo names. The form
// hands these between the section and the stored application.
struct MerTerminalValues
{
    QString terminalSN;
    QString depositSN;
    QString terminalServiceSN;

    bool operator==(const MerTerminalValues &) const = default;

    // The texts under their MerInfo names, as MerInfo::collected takes them.
    QVariantMap toControlTexts() const;
    // The values of a stored application; a number it lacks reads as the empty text.
    static MerTerminalValues fromMerInfo(const MerInfo &info);
};

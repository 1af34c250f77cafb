/*
 * Converts the terminal section's three serial numbers between a text map under their MerInfo
 * names and the values read back from a stored application.
 */
#include "MerTerminalValues.h"

#include "AnswerEnvelope.h"

QVariantMap MerTerminalValues::toControlTexts() const
{
    return {
        {QStringLiteral("terminalSN"), terminalSN},
        {QStringLiteral("depositSN"), depositSN},
        {QStringLiteral("terminalServiceSN"), terminalServiceSN},
    };
}

MerTerminalValues MerTerminalValues::fromMerInfo(const MerInfo &info)
{
    return {AnswerEnvelope::textOf(info.terminalSN), AnswerEnvelope::textOf(info.depositSN),
            AnswerEnvelope::textOf(info.terminalServiceSN)};
}

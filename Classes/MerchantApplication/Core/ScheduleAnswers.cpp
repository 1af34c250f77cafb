/*
 * Reads the progress lookup's two answers into plain values: the search's rows, cut to one page,
 * and one application's status record with its node lists. Texts go through
 * AnswerEnvelope::textOf, and fraction uses leadingNumber to pull counts out of texts that may
 * carry units.
 */
#include "ScheduleAnswers.h"

#include "AnswerEnvelope.h"
#include "RowsModel.h"
#include "ScheduleActions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ScheduleAnswers {

namespace {

QString text(const QVariantMap &record, const char *key)
{
    return AnswerEnvelope::textOf(record.value(QLatin1String(key)));
}

// A node list of the record: its records only (anything else in it has nothing to show).
QVariantList nodes(const QVariantMap &record, const char *key)
{
    QVariantList out;
    for (const QVariant &node : record.value(QLatin1String(key)).toList())
        if (node.typeId() == QMetaType::QVariantMap)
            out.append(node);
    return out;
}

} // namespace

QVariantList merchantRows(const AnswerEnvelope &answer)
{
    QVariantList rows = RowsModel::rowsOf(answer, QStringLiteral("merList"));
    // A back end that ignores pageSize is cut to the same 100 rows the request asked for.
    if (rows.size() > ScheduleActions::PageSize)
        rows.resize(ScheduleActions::PageSize);
    return rows;
}

HandOver handOverOf(const QVariantMap &row)
{
    return {text(row, "merchantProtocolId"), text(row, "merchantName"), text(row, "CollectTime")};
}

Progress Progress::fromAnswer(const AnswerEnvelope &answer)
{
    Progress progress;
    // Nulls are replaced before reading, so null fields come out as empty texts; an answer with no
    // first record leaves found false and every field empty.
    const QVariantMap record = AnswerEnvelope::replacingNulls(answer.firstRecord());
    if (record.isEmpty())
        return progress;
    progress.found = true;
    progress.merchantStatus = text(record, "merchantStatus");
    progress.merchantName = text(record, "merchantName");
    progress.terminalInstalled = text(record, "terminalInstalled");
    progress.terminalTotal = text(record, "terminalTotal");
    progress.protocolNodes = nodes(record, "protocolNodes");
    progress.taskNodes = nodes(record, "taskNodes");
    return progress;
}

std::optional<double> Progress::fraction() const
{
    const double total = leadingNumber(terminalTotal);
    if (total <= 0)
        return std::nullopt;
    // Clamped, so 5 installed of 4 gives 1 and a negative count gives 0; "3台" over "4台" gives
    // 0.75.
    return std::clamp(leadingNumber(terminalInstalled) / total, 0.0, 1.0);
}

double leadingNumber(const QString &text)
{
    // Static, so the pattern compiles once. It is anchored at the start and accepts "-2", ".5" or
    // "1e3" after leading spaces.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(0).trimmed().toDouble();
    return std::isfinite(value) ? value : 0;
}

} // namespace ScheduleAnswers

/*
 * Keeps the status labels and codes in one table, which the choice list and both lookups read in
 * the same order. Row values are read through MerchantValues::shown, and a new request's numbers
 * are checked against one anchored pattern that numberProblem turns into the user's message.
 */
#include "TMSRequestInfo.h"

#include "MerchantValues.h"

#include <QRegularExpression>

namespace TMSRequestInfo {

namespace {

struct StatusEntry
{
    const char16_t *label;
    const char *code;
};

// The order here is the choice list's order, and each label has exactly one code, so every lookup
// stops at its single match.
constexpr StatusEntry Statuses[] = {
    {u"全部", "0"},
    {u"已发送", "1"},
    {u"处理失败", "2"},
    {u"处理成功", "3"},
};

} // namespace

QStringList statusArr()
{
    QStringList labels;
    for (const StatusEntry &entry : Statuses)
        labels.append(QString::fromUtf16(entry.label));
    return labels;
}

QString statusCode(const QString &label)
{
    for (const StatusEntry &entry : Statuses)
        if (label == QString::fromUtf16(entry.label))
            return QLatin1String(entry.code);
    return {};
}

QString statusLabel(const QString &code)
{
    for (const StatusEntry &entry : Statuses)
        if (code == QLatin1String(entry.code))
            return QString::fromUtf16(entry.label);
    return {};
}

QString text(const QVariantMap &row, const char *key)
{
    return MerchantValues::shown(row, QLatin1String(key));
}

bool canRetransmit(const QVariantMap &row)
{
    return text(row, "status") == QLatin1String("2");
}

bool isAcceptedNumber(const QString &text)
{
    // \A and \z anchor the whole text, so a number with a trailing blank or newline is refused;
    // "ABC123" passes and a 16-character text fails.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]{6,15}\\z"));
    return pattern.match(text).hasMatch();
}

QString numberProblem(const QString &caption, const QString &text)
{
    if (isAcceptedNumber(text))
        return {};
    // An accepted text has at least 6 characters, so this branch is reached only by a number that
    // was not typed at all.
    if (text.isEmpty())
        return caption + QStringLiteral("未填写");
    return caption + QStringLiteral("应为6-15位英文与数字");
}

} // namespace TMSRequestInfo

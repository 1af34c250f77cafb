#include "CollectInput.h"

#include <QHash>

namespace CollectInput {

namespace {

const QString DoorNumField = QStringLiteral("doorNumField");

} // namespace

std::optional<int> limitOf(const QString &fieldName)
{
    static const QHash<QString, int> limits {
        {QStringLiteral("peoplePhoneNumField"), 11},
        {QStringLiteral("fCallPhoneField"), 11},
        {DoorNumField, 12},
    };
    const auto it = limits.constFind(fieldName);
    if (it == limits.cend())
        return std::nullopt;
    return it.value();
}

bool accepts(const QString &before, const QString &after, int limit)
{
    // No change at all (the field asking whether its text is acceptable) is taken too.
    if (after.size() <= limit || after == before)
        return true;
    // A deletion leaves what was before and after the deleted part: the same start and end.
    if (after.size() >= before.size())
        return false;
    qsizetype prefix = 0;
    while (prefix < after.size() && after.at(prefix) == before.at(prefix))
        ++prefix;
    return before.endsWith(QStringView(after).mid(prefix));
}

QString whenEditingEnds(const QString &fieldName, const QString &text)
{
    if (fieldName == DoorNumField && text.size() > 12)
        return text.left(12);
    return text;
}

std::optional<QString> returnKeyTarget(const QString &fieldName)
{
    static const QHash<QString, QString> chain {
        {QStringLiteral("merNameField"), QStringLiteral("merIntroField")},
        {QStringLiteral("merIntroField"), DoorNumField},
        {DoorNumField, QStringLiteral("fAddressOtherField")},
        {QStringLiteral("fAddressOtherField"), QStringLiteral("remarkText")},
        {QStringLiteral("peopleField"), QStringLiteral("peoplePhoneField")},
        {QStringLiteral("fPersonField"), QStringLiteral("fPhoneField")},
        {QStringLiteral("fBankCountField"), QStringLiteral("fBankNumField")},
        {QStringLiteral("fBankNumField"), QStringLiteral("fBankNameField")},
        {QStringLiteral("fBankNameField"), QString()},
        {QStringLiteral("cLicenseNumField"), QStringLiteral("cTaxCerNumField")},
        {QStringLiteral("cTaxCerNumField"), QStringLiteral("cOrgNumField")},
        {QStringLiteral("cOrgNumField"), QStringLiteral("cCustomerMasterNameField")},
        {QStringLiteral("cCustomerMasterNameField"), QString()},
    };
    const auto it = chain.constFind(fieldName);
    if (it == chain.cend())
        return std::nullopt;
    return it.value();
}

} // namespace CollectInput

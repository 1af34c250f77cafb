#include "CollectInput.h"

#include "CollectFields.h"

namespace CollectInput {

std::optional<int> limitOf(const QString &fieldName)
{
    const std::optional<CollectFields::Field> field = CollectFields::byControl(fieldName);
    if (!field || field->limit <= 0)
        return std::nullopt;
    return field->limit;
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
    const std::optional<CollectFields::Field> field = CollectFields::byControl(fieldName);
    if (field && field->cutWhenDone && field->limit > 0 && text.size() > field->limit)
        return text.left(field->limit);
    return text;
}

std::optional<QString> returnKeyTarget(const QString &fieldName)
{
    const std::optional<CollectFields::Field> field = CollectFields::byControl(fieldName);
    if (!field)
        return std::nullopt;
    switch (field->returnKey) {
    case CollectFields::Return::Next:
        return field->next;
    case CollectFields::Return::Done:
        return QString();
    case CollectFields::Return::Nothing:
        break;
    }
    return std::nullopt;
}

} // namespace CollectInput

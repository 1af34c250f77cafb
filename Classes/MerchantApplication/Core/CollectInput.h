#pragma once

#include <QString>

#include <optional>

// The typing rules of the collection form's fields, by their controls' names, as their rows in
// CollectFields give them.
namespace CollectInput {

// The most characters a field takes; none for a field without a limit.
std::optional<int> limitOf(const QString &fieldName);

// Whether a field limited to limit characters takes the change from before to after. The change
// is measured as the text it would leave: one that would make the text longer than the limit is
// refused whole (a paste inserts nothing, rather than a cut part of it); a deletion is always
// taken, also from a text that is longer than the limit already.
bool accepts(const QString &before, const QString &after, int limit);

// The text as it stays when its editing ends: cut to the limit, for a field whose row says so
// (the house number).
QString whenEditingEnds(const QString &fieldName, const QString &text);

// Where the return key moves the focus from a field: the next field's name, or an empty text when
// it closes the keyboard; none when the return key does nothing there.
std::optional<QString> returnKeyTarget(const QString &fieldName);

} // namespace CollectInput

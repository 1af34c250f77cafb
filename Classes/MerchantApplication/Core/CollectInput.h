#pragma once

#include <QString>

#include <optional>

// The typing rules of the collection form's fields, by the fields' names.
namespace CollectInput {

// The most characters a field takes: the two mobile numbers 11, the house number 12; none for
// every other field (no field is otherwise limited or checked).
std::optional<int> limitOf(const QString &fieldName);

// Whether a field limited to limit characters takes the change from before to after. The change
// is measured as the text it would leave: one that would make the text longer than the limit is
// refused whole (a paste inserts nothing, rather than a cut part of it); a deletion is always
// taken, also from a text that is longer than the limit already.
bool accepts(const QString &before, const QString &after, int limit);

// The house number as it stays when its editing ends: cut to its first 12 characters.
QString whenEditingEnds(const QString &fieldName, const QString &text);

// Where the return key moves the focus from a field of the base section: the next field's name,
// or an empty text when it closes the keyboard; none when the return key does nothing there.
std::optional<QString> returnKeyTarget(const QString &fieldName);

} // namespace CollectInput

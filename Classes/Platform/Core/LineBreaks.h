#pragma once

#include <QList>
#include <QString>

// Where a line of a list row may end: between two words, as a reader splits them. Chinese words
// are found by ICU's dictionary (北京鲜丰水果 | 有限公司, never 有 | 限公司), as a Chinese run has no
// spaces between its words; ICU's line-break rules keep a closing bracket or a comma with the word
// before it and a date or a time whole (Qt's own breaker finds no break inside a date-time).
namespace LineBreaks {

// The positions in text where a line may end, ascending, its end included. In time linear in the
// text's length: a text of megabytes from the back end must not stop the list.
QList<qsizetype> lineEnds(const QString &text);

} // namespace LineBreaks

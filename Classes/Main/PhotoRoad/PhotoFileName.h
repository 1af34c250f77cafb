#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// How the app names the picture files it writes into Documents: the time of taking, made unique.
//
//   photographs  "yyyyMMddhhmmss" + ".jpg"   (hours on the 12-hour clock, no morning/afternoon mark)
//   signatures   "signature" + "yyyyMMddHHmmss" + ".jpg"
//
// A bare time stamp repeats: two pictures in one second, or the same minute and second twelve
// hours apart on the 12-hour clock. The second picture must never overwrite the first, so a name
// that is already taken gets "-1", "-2" ... before its extension.
namespace PhotoFileName {

struct Rule
{
    QString prefix;
    // Letters y, M, d, h, H, m, s, their run length giving the digits; anything else as it stands.
    // Unlike QDateTime::toString, "hh" is always the 12-hour clock and "HH" the 24-hour one.
    QString timePattern = QStringLiteral("yyyyMMddhhmmss");
    QString extension = QStringLiteral(".jpg");
};

inline Rule photographRule()
{
    return {};
}

inline Rule signatureRule()
{
    return {QStringLiteral("signature"), QStringLiteral("yyyyMMddHHmmss"), QStringLiteral(".jpg")};
}

// Where "now" comes from; tests give a clock of their own.
using Clock = std::function<QDateTime()>;
QDateTime systemNow();

QString formatTime(const QDateTime &time, const QString &pattern);

// The rule's name for time, or, when a file of that name is in Documents or isTaken says the
// name is in use, the first free one of name-1, name-2, ...
QString unique(const Rule &rule, const QDateTime &time, const std::function<bool(const QString &)> &isTaken = {});

// Whether a name that a record or a journal gives may be sent to the upload server or deleted as
// a photograph: a plain name inside Documents with a picture's own extension. A damaged record can
// name anything; the stores' property lists, their kept-aside copies and any other file in Documents are never photographs, so they never leave the device and are never
// deleted on a record's word.
bool isPhotograph(const QString &name);
// The names of the list that are not photographs, in order.
QStringList notPhotographs(const QStringList &names);

} // namespace PhotoFileName

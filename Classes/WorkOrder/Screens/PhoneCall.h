#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Dialling a work order's contact: the number is checked before anything is handed on, then the
// "tel:" address goes to whatever the system has for it (the phone app on a tablet, the desktop's
// URL handler elsewhere).
namespace PhoneCall {

enum class Number {
    Empty, // nothing to dial
    Invalid, // characters a number cannot have: nothing is dialled
    Dialable,
};

// Only digits, "+", "-", "*", "#" and spaces, with at least one digit, can be dialled. The number
// is taken as the record has it, surrounding spaces aside.
Number check(const QString &number);

// "tel:" and the number without its spaces ("#" escaped); empty unless the number is dialable.
QUrl url(const QString &number);

// Hands the address to the system; false when nothing there can open it.
using Opener = std::function<bool(const QUrl &url)>;
bool open(const QUrl &url);
// Replaces the system's opener (tests); an empty function restores it.
void setOpener(Opener opener);

} // namespace PhoneCall

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a QR code's bytes when the code does not say which character set they are in.
// Codes on terminals and boxes come from Japanese and Chinese printers as often as from anywhere
// else, so the bytes are taken, in this order and each strictly (one invalid or unassigned
// sequence and the next is tried):
//  1. a UTF-8 byte-order mark followed by UTF-8;
//  2. plain ASCII;
//  3. UTF-8: text that is valid UTF-8 beyond ASCII is almost never meant as anything else, while
//     the two legacy sets read nearly any run of high bytes (accented Latin as half-width kana);
//  4. Shift-JIS (as Windows writes it: ASCII bytes stay ASCII);
//  5. GB18030.
// Bytes that none of them reads are no text (nullopt): the user is told, never shown mojibake.
// A reading that yields private-use characters counts as no reading: those code points are how
// both Shift-JIS and GB18030 pass on their user-defined areas, which no printer fills.
namespace BarcodeText {

std::optional<QString> fromUndeclaredBytes(const QByteArray &bytes);

} // namespace BarcodeText

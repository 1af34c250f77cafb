#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Every value that goes into a back-end query passes through here, so that typed text with "&",
// "=", "#" or "+" can never add, change or cut a parameter. The literal parts of an action's
// path and query stay byte-exact.
namespace QueryString {

// Percent-escapes a value as UTF-8: everything but the unreserved characters
// (A-Z a-z 0-9 - . _ ~) and "/".
QString escape(const QString &value);

// Fills the "%@" slots of an action format in order, escaping each value:
// format("pad/isLogin?userName=%@&workPwd=%@", {name, pwd}).
QString format(const QString &pattern, const QStringList &values);

// "k1=v1&k2=v2" for a parameter dictionary, keys in order, values escaped.
QString fromParameters(const QVariantMap &parameters);

} // namespace QueryString

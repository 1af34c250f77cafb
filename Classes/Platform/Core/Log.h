#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

// The app's "system log": Qt logging categories, with secrets masked on the way out. Only warnings
// and worse are on by default; QT_LOGGING_RULES="fieldpad.*=true" turns on the whole log
// (Log::system lines, requests and answers, state changes).
Q_DECLARE_LOGGING_CATEGORY(lcApp)    // fieldpad.app: start-up, state changes, screens
Q_DECLARE_LOGGING_CATEGORY(lcNet)    // fieldpad.net: request URLs, bodies and answers
Q_DECLARE_LOGGING_CATEGORY(lcStore)  // fieldpad.store: defaults, keychain, files

namespace Log {

// Replaces the values of password-like keys ("workPwd", "password", "newPassword", ...; any key
// containing "pwd", "password", "passwd" or "secret", case-insensitive) with "******", in query
// strings (key=value) and in JSON ("key": "value") alike.
QString maskSecrets(const QString &text);

// A request or an answer as the log may keep it when it carries what people are called, how to
// reach them, where they are and their banks and papers: the values of keys naming a person, a
// phone number, an address, a position, a bank or an account, or an identity card and its expiry
// ("contactPerson", "userName", "contactMobile", "latitude", "depositBank", "cCorCerDuedate", ...;
// compared by their letters alone, so "contact person" is one too; the names of kinds of things,
// organisations, groups, devices, actions and files stay) become "***", in JSON at any depth (a
// record or a list under such a key goes whole) and in query strings (key=value). Everything else
// (ids, states, the shape, the business's own licences) stays readable, and so does a text that
// is neither.
QString maskPersonal(const QString &text);

// A service key as it may be logged: its first four characters, "(none)" when there is none.
QString maskedKey(const QString &key);

// Installs the message handler that masks every message before it is written. Called once by
// the program entry and by the test harness.
void install();

// Tests capture what reaches the log. An empty function restores the normal output.
using Sink = std::function<void(QtMsgType, const QString &category, const QString &message)>;
void setSink(Sink sink);

// A mistake in the program itself, found while it runs (a value handed to a scene that does not
// declare it, a scene registered twice): logged as critical, and handed to the misuse handler.
// The app carries on; the test harness makes it a failure of the test that ran into it.
void misuse(const QString &message);
using MisuseHandler = std::function<void(const QString &message)>;
// The previous handler is returned, so that a test can look at a misuse it provokes on purpose.
MisuseHandler setMisuseHandler(MisuseHandler handler);

// Writes one line to the log in the app's own words (the formats such as "NO%@" that screens use),
// as information of fieldpad.app: in the verbose log only.
void system(const QString &message);
// The same for a request or an answer: prefix, then text with its personal values masked
// (maskPersonal), which is read only when the verbose log is on.
void systemMasked(const QString &prefix, const QString &text);

} // namespace Log

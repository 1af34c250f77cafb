#include "Log.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstdio>

// Warnings and worse by default: the rest (requests, answers with the users' personal data, state
// changes) is the verbose log, switched on with QT_LOGGING_RULES="fieldpad.*=true".
Q_LOGGING_CATEGORY(lcApp, "fieldpad.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcNet, "fieldpad.net", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "fieldpad.store", QtWarningMsg)

namespace {

Log::Sink &sink()
{
    static Log::Sink s;
    return s;
}

QtMessageHandler s_previous = nullptr;

Log::MisuseHandler &misuseHandler()
{
    static Log::MisuseHandler h;
    return h;
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString masked = Log::maskSecrets(message);
    if (sink()) {
        sink()(type, QString::fromLatin1(context.category ? context.category : "default"), masked);
        return;
    }
    if (s_previous)
        s_previous(type, context, masked);
    else
        std::fprintf(stderr, "%s\n", qPrintable(masked));
}

} // namespace

namespace Log {

namespace {

struct KeyMask
{
    QRegularExpression query;
    QRegularExpression json;
    QRegularExpression streamed;
};

// The three forms in which a key's value reaches the log, for keys matching keyPattern.
KeyMask keyMask(const QString &keyPattern)
{
    // key=value in a query or form body: the value runs to the next separator.
    // "key": "value" or "key": value in JSON.
    // ("key", QVariant(QString, "value")) as Qt's debug stream writes a map.
    return {QRegularExpression(QStringLiteral("(?i)(?<![A-Za-z0-9_])(%1=)[^&#\\s\"]*").arg(keyPattern)),
            QRegularExpression(
                QStringLiteral("(?i)(\"%1\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(keyPattern)),
            QRegularExpression(
                QStringLiteral("(?i)(\"%1\",\\s*QVariant\\([^,()]*,\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^)]*)").arg(keyPattern))};
}

void applyMask(const KeyMask &mask, QString &text)
{
    text.replace(mask.query, QStringLiteral("\\1******"));
    text.replace(mask.json, QStringLiteral("\\1\"******\""));
    text.replace(mask.streamed, QStringLiteral("\\1\"******\""));
}

bool containsAny(const QString &text, std::initializer_list<QLatin1StringView> words)
{
    for (QLatin1StringView word : words)
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString maskSecrets(const QString &text)
{
    static const KeyMask secrets = keyMask(QStringLiteral("[A-Za-z0-9_]*(?:pwd|password|passwd|secret)[A-Za-z0-9_]*"));
    // Where somebody is (a position) and how to reach them (a phone number): keys ending in
    // "latitude" or "longitude", keys beginning or ending with "tel", "phone" or "mobile", and the
    // work order's "callerId".
    static const KeyMask personal = keyMask(QStringLiteral(
        "(?:[A-Za-z0-9_]*(?:latitude|longitude|tel|phone|mobile)|(?:tel|phone|mobile)[A-Za-z0-9_]*|callerId)"));
    // The app's own lines of a position fix ("纬度39.90870").
    static const QRegularExpression fix(QStringLiteral("(纬度|经度)\\s*[-+]?[0-9][0-9.]*"));

    const bool secret = containsAny(text, {QLatin1StringView("pwd"), QLatin1StringView("passw"),
                                           QLatin1StringView("secret")});
    const bool where = containsAny(text, {QLatin1StringView("itude"), QLatin1StringView("tel"),
                                          QLatin1StringView("phone"), QLatin1StringView("mobile"),
                                          QLatin1StringView("callerid")});
    const bool fixLine = text.contains(QStringLiteral("纬度")) || text.contains(QStringLiteral("经度"));
    if (!secret && !where && !fixLine)
        return text;
    QString out = text;
    if (secret)
        applyMask(secrets, out);
    if (where)
        applyMask(personal, out);
    if (fixLine)
        out.replace(fix, QStringLiteral("\\1******"));
    return out;
}

namespace {

// Whether a key names a person, a way to reach one, a place, or a person's bank, account or
// papers. Keys are compared by their letters and digits alone ("contact person", "contact_person"
// and "contactPerson" alike). The names of kinds of things, of the organisation's own units and
// of files stay readable.
bool isPersonalKey(const QString &key)
{
    QString letters;
    letters.reserve(key.size());
    for (const QChar c : key)
        if (c.isLetterOrNumber())
            letters += c.toLower();
    static const QLatin1StringView things[] = {
        QLatin1StringView("type"),   QLatin1StringView("org"),    QLatin1StringView("group"),
        QLatin1StringView("device"), QLatin1StringView("action"), QLatin1StringView("file"),
    };
    for (QLatin1StringView thing : things)
        if (letters.contains(thing))
            return false;
    static const QLatin1StringView words[] = {
        QLatin1StringView("name"),     QLatin1StringView("phone"),    QLatin1StringView("mobile"),
        QLatin1StringView("contact"),  QLatin1StringView("person"),   QLatin1StringView("address"),
        QLatin1StringView("adress"),   QLatin1StringView("latitude"), QLatin1StringView("longitude"),
        QLatin1StringView("email"),    QLatin1StringView("callerid"), QLatin1StringView("people"),
        // A merchant application's account and identity papers: the account holder and number,
        // the legal representative's identity-card number.
        QLatin1StringView("bankcount"), QLatin1StringView("banknum"),  QLatin1StringView("cernum"),
        QLatin1StringView("cardno"),
        // The settlement account's number and the merchant's address in the application's other
        // spellings ("accountNo", "settlementaccntNo", "addr"), and the acquirer's client manager,
        // a person.
        QLatin1StringView("accountno"), QLatin1StringView("accntno"), QLatin1StringView("addr"),
        QLatin1StringView("clientmanager"),
        // The bank that keeps the account and its branch ("depositBank", "subdepositBank",
        // "accountBank"), and the legal representative's identity card in every spelling, its
        // expiry included ("cCorCerDuedate", "legalCardDeadline").
        QLatin1StringView("bank"), QLatin1StringView("corcer"), QLatin1StringView("legalcard"),
    };
    for (QLatin1StringView word : words)
        if (letters.contains(word))
            return true;
    return letters.startsWith(QLatin1String("tel")) || letters.endsWith(QLatin1String("tel"));
}

// The end of the JSON string that opens at `from` (one past its closing quote; the text's end
// when it is cut).
qsizetype stringEnd(const QString &text, qsizetype from)
{
    qsizetype i = from + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            i += 2;
        else if (c == QLatin1Char('"'))
            return i + 1;
        else
            ++i;
    }
    return text.size();
}

// The end of the JSON value that begins at `from`: a string, a whole object or list with all it
// holds, or a bare number, true, false or null.
qsizetype valueEnd(const QString &text, qsizetype from)
{
    if (from >= text.size())
        return from;
    const QChar first = text.at(from);
    if (first == QLatin1Char('"'))
        return stringEnd(text, from);
    if (first == QLatin1Char('{') || first == QLatin1Char('[')) {
        int depth = 0;
        qsizetype i = from;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"')) {
                i = stringEnd(text, i);
                continue;
            }
            if (c == QLatin1Char('{') || c == QLatin1Char('['))
                ++depth;
            else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && --depth == 0)
                return i + 1;
            ++i;
        }
        return text.size();
    }
    qsizetype i = from;
    while (i < text.size() && !QStringView(u",}] \t\r\n").contains(text.at(i)))
        ++i;
    return i;
}

qsizetype skipSpace(const QString &text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

// "key": value pairs anywhere in the text, at any depth: a personal key's whole value (a text, a
// number, or a record or list with everything in it) becomes "***".
QString maskJsonPairs(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('"')) {
            out += text.at(i++);
            continue;
        }
        const qsizetype end = stringEnd(text, i);
        out += QStringView(text).mid(i, end - i);
        const qsizetype colon = skipSpace(text, end);
        if (colon < text.size() && text.at(colon) == QLatin1Char(':')
            && isPersonalKey(text.mid(i + 1, qMax<qsizetype>(0, end - i - 2)))) {
            const qsizetype value = skipSpace(text, colon + 1);
            out += QStringView(text).mid(end, value - end);
            if (value < text.size())
                out += QStringLiteral("\"***\"");
            i = valueEnd(text, value);
            continue;
        }
        i = end;
    }
    return out;
}

// key=value pairs of a query or form: a personal key's value becomes ***.
QString maskQueryPairs(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("(?<=[?&])([^=&#?\\s\"]+)=([^&#\\s\"]*)"));
    QString out;
    qsizetype done = 0;
    auto it = pair.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString key = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        if (!isPersonalKey(key) || m.capturedLength(2) == 0)
            continue;
        out += QStringView(text).mid(done, m.capturedStart(2) - done);
        out += QStringLiteral("***");
        done = m.capturedEnd(2);
    }
    out += QStringView(text).mid(done);
    return out;
}

} // namespace

QString maskPersonal(const QString &text)
{
    return maskQueryPairs(maskJsonPairs(text));
}

QString maskedKey(const QString &key)
{
    return key.isEmpty() ? QStringLiteral("(none)") : key.left(4) + QStringLiteral("…");
}

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd HH:mm:ss.zzz} %{category}: %{message}"));
    s_previous = qInstallMessageHandler(handler);
}

void setSink(Sink s)
{
    sink() = std::move(s);
    // Whoever installed a handler after us (the test runner does) is chained, not lost.
    const QtMessageHandler current = qInstallMessageHandler(handler);
    if (current != handler)
        s_previous = current;
}

void misuse(const QString &message)
{
    qCCritical(lcApp).noquote() << message;
    if (misuseHandler())
        misuseHandler()(message);
}

MisuseHandler setMisuseHandler(MisuseHandler handler)
{
    return std::exchange(misuseHandler(), std::move(handler));
}

void system(const QString &message)
{
    qCInfo(lcApp).noquote() << message;
}

void systemMasked(const QString &prefix, const QString &text)
{
    qCInfo(lcApp).noquote() << prefix + maskPersonal(text);
}

} // namespace Log

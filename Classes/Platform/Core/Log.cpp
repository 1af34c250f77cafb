#include "Log.h"

#include <QRegularExpression>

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

QString maskPersonal(const QString &json)
{
    static const QRegularExpression pair(
        QStringLiteral("(?i)\"([A-Za-z0-9_]*(?:name|phone|mobile|contact|person|address|latitude|longitude)"
                       "[A-Za-z0-9_]*)\"(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    QString out;
    qsizetype done = 0;
    auto it = pair.globalMatch(json);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).contains(QLatin1String("type"), Qt::CaseInsensitive))
            continue;
        out += QStringView(json).mid(done, m.capturedStart(3) - done);
        out += QStringLiteral("\"***\"");
        done = m.capturedEnd(3);
    }
    out += QStringView(json).mid(done);
    return out;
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

} // namespace Log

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

QString maskSecrets(const QString &text)
{
    static const QString keyPattern = QStringLiteral("[A-Za-z0-9_]*(?:pwd|password|passwd|secret)[A-Za-z0-9_]*");
    // key=value in a query or form body: the value runs to the next separator.
    static const QRegularExpression query(QStringLiteral("(?i)(%1=)[^&#\\s\"]*").arg(keyPattern));
    // "key": "value" or "key": value in JSON.
    static const QRegularExpression json(
        QStringLiteral("(?i)(\"%1\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(keyPattern));
    // ("key", QVariant(QString, "value")) as Qt's debug stream writes a map.
    static const QRegularExpression streamed(
        QStringLiteral("(?i)(\"%1\",\\s*QVariant\\([^,()]*,\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^)]*)").arg(keyPattern));
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("passw"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("secret"), Qt::CaseInsensitive))
        return text;
    QString out = text;
    out.replace(query, QStringLiteral("\\1******"));
    out.replace(json, QStringLiteral("\\1\"******\""));
    out.replace(streamed, QStringLiteral("\\1\"******\""));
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

/*
 * Builds back-end query text in which every value is percent-escaped as UTF-8. format fills the
 * "%@" slots of a literal pattern in order, and fromParameters joins a dictionary's entries with
 * "&"; both escape through escape.
 */
#include "QueryString.h"

#include "Log.h"

#include <QUrl>

namespace QueryString {

QString escape(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("/")));
}

QString format(const QString &pattern, const QStringList &values)
{
    QString out;
    out.reserve(pattern.size() + 16 * values.size());
    qsizetype from = 0;
    qsizetype used = 0;
    static const QString slot = QStringLiteral("%@");
    // Each search resumes just past the last slot. A slot beyond the values stays empty, and a
    // mismatch is only logged: "a=%@&b=%@" with one value gives "a=x&b=" and a warning of 2 slots
    // for 1 value.
    for (qsizetype at = pattern.indexOf(slot); at >= 0; at = pattern.indexOf(slot, from)) {
        out += QStringView(pattern).mid(from, at - from);
        if (used < values.size())
            out += escape(values.at(used));
        ++used;
        from = at + slot.size();
    }
    out += QStringView(pattern).mid(from);
    if (used != values.size())
        qCWarning(lcNet).noquote() << "query" << pattern << "has" << used << "slots for" << values.size() << "values";
    return out;
}

QString fromParameters(const QVariantMap &parameters)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // A list becomes one "key[]=item" pair per item, its brackets escaped with the key:
        // {"ids": [1, 2]} gives "ids%5B%5D=1&ids%5B%5D=2".
        if (it.value().typeId() == QMetaType::QVariantList) {
            for (const QVariant &v : it.value().toList())
                pairs << escape(it.key() + QStringLiteral("[]")) + QLatin1Char('=') + escape(v.toString());
        } else {
            pairs << escape(it.key()) + QLatin1Char('=') + escape(it.value().toString());
        }
    }
    return pairs.join(QLatin1Char('&'));
}

} // namespace QueryString

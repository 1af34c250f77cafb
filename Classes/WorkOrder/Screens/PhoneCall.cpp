/*
 * Dials contact numbers in three steps. check() validates a number, url() builds a "tel:" address
 * from a dialable one, and open() hands that address to a test opener installed through setOpener,
 * or else to QDesktopServices. The opener is a function-local static shared by every call.
 */
#include "PhoneCall.h"

#include "Log.h"

#include <QDesktopServices>

namespace PhoneCall {

namespace {

Opener &customOpener()
{
    // This static is created on first use and starts empty. An empty std::function tests false, so
    // the system opener is used.
    static Opener opener;
    return opener;
}

} // namespace

Number check(const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return Number::Empty;
    bool hasDigit = false;
    // For example, "+86 10-1234" is dialable, "ext 5" is invalid because of its letters, and "--"
    // is invalid because it has no digit.
    for (const QChar c : trimmed) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            hasDigit = true;
        else if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('*') && c != QLatin1Char('#')
                 && c != QLatin1Char(' '))
            return Number::Invalid;
    }
    return hasDigit ? Number::Dialable : Number::Invalid;
}

QUrl url(const QString &number)
{
    if (check(number) != Number::Dialable)
        return {};
    QString dial = number.trimmed();
    dial.remove(QLatin1Char(' '));
    // "#" would begin a URL fragment, so it is escaped. For example, " 12 34# " becomes
    // "tel:1234%23".
    dial.replace(QLatin1Char('#'), QStringLiteral("%23"));
    return QUrl(QStringLiteral("tel:") + dial, QUrl::StrictMode);
}

bool open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // The custom opener's result is returned as it is, and no warning is logged for it.
    if (const Opener &opener = customOpener())
        return opener(url);
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcApp).noquote() << "nothing here can open" << url.toString();
    return opened;
}

void setOpener(Opener opener)
{
    customOpener() = std::move(opener);
}

} // namespace PhoneCall

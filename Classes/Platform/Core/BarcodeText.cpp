#include "BarcodeText.h"

#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>

namespace {

bool hasPrivateUse(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // The basic plane's private-use area; the supplementary ones come as surrogates whose
        // high half lies in 0xDB80-0xDBFF.
        return (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) || (c.unicode() >= 0xDB80 && c.unicode() <= 0xDBFF);
    });
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// iconv, because it refuses what it cannot convert (EILSEQ) and a sequence cut short at the end
// (EINVAL) instead of putting a replacement character in.
std::optional<QString> strictIconv(const char *charset, const QByteArray &bytes)
{
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // One byte of either charset is at most three of UTF-8, and their four-byte sequences four.
    QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPos = out.data();
    size_t outLeft = size_t(out.size());
    const bool converted = iconv(cd, &in, &inLeft, &outPos, &outLeft) != size_t(-1) && inLeft == 0
        && iconv(cd, nullptr, nullptr, &outPos, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (!converted)
        return std::nullopt;
    out.truncate(outPos - out.data());
    QString text = QString::fromUtf8(out);
    if (hasPrivateUse(text))
        return std::nullopt;
    return text;
}

} // namespace

namespace BarcodeText {

std::optional<QString> fromUndeclaredBytes(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        if (std::optional<QString> text = strictUtf8(QByteArrayView(bytes).sliced(bom.size())))
            return text;
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    if (std::optional<QString> text = strictUtf8(bytes))
        return text;
    if (std::optional<QString> text = strictIconv("CP932", bytes))
        return text;
    return strictIconv("GB18030", bytes);
}

} // namespace BarcodeText

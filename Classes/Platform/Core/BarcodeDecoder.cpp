#include "BarcodeDecoder.h"

#include "BarcodeText.h"

#include <zbar.h>

#include <string>

struct BarcodeDecoder::Scanner
{
    zbar::ImageScanner scanner;
};

namespace {

BarcodeResult resultOf(const zbar::Symbol &symbol)
{
    BarcodeResult result;
    result.symbology = QString::fromStdString(symbol.get_type_name());
    const std::string &data = symbol.get_data();
    const QByteArray bytes(data.data(), qsizetype(data.size()));
    if (symbol.get_type() == zbar::ZBAR_QRCODE) {
        const std::optional<QString> text = BarcodeText::fromUndeclaredBytes(bytes);
        result.kind = text ? BarcodeResult::Kind::Text : BarcodeResult::Kind::Undecodable;
        result.text = text.value_or(QString());
    } else {
        // The linear codes carry ASCII (Code 128's upper half as zbar passes it on, in UTF-8).
        result.kind = BarcodeResult::Kind::Text;
        result.text = QString::fromUtf8(bytes);
    }
    return result;
}

} // namespace

BarcodeDecoder::BarcodeDecoder() : m_scanner(std::make_unique<Scanner>())
{
    zbar::ImageScanner &scanner = m_scanner->scanner;
    scanner.set_config(zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
}

BarcodeDecoder::~BarcodeDecoder() = default;

BarcodeResult BarcodeDecoder::decode(const GreyFrame &frame)
{
    if (!frame.isValid())
        return {};
    return decode(frame.width, frame.height, reinterpret_cast<const uchar *>(frame.bytes.constData()));
}

BarcodeResult BarcodeDecoder::decode(int width, int height, const uchar *grey)
{
    if (width <= 0 || height <= 0 || !grey)
        return {};
    // zbar reads the bytes in place; the image (and its symbols) go before the bytes can.
    zbar::Image image(unsigned(width), unsigned(height), "Y800", grey, (unsigned long)width * unsigned(height));
    if (m_scanner->scanner.scan(image) <= 0)
        return {};
    // zbar now and then "finds" a code without a single character in noise or a blurred frame;
    // taking it would end the scan and put an empty serial number into the form. Such a symbol
    // is passed over and the next one (or the next frame) looked at.
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol) {
        BarcodeResult result = resultOf(*symbol);
        if (result.kind != BarcodeResult::Kind::Text || !result.text.trimmed().isEmpty())
            return result;
    }
    return {};
}

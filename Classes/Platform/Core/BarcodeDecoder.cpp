#include "BarcodeDecoder.h"

#include "BarcodeText.h"
#include "LateLibrary.h"

#include <zbar.h>

// zbar is opened when the first reader is made rather than linked: linked, it and what it needs
// (libjpeg, the video4linux libraries) would load at every start of the app for this one screen.
// Its C interface is called through pointers; the C++ one is inline code over the same calls.
// clang-format off
#define FIELDPAD_ZBAR_FUNCTIONS(X) \
    X(image_scanner_create) X(image_scanner_destroy) X(image_scanner_set_config) X(scan_image) \
    X(image_create) X(image_destroy) X(image_set_format) X(image_set_size) X(image_set_data) \
    X(image_get_symbols) X(symbol_set_first_symbol) X(symbol_next) \
    X(symbol_get_type) X(symbol_get_data) X(symbol_get_data_length) X(get_symbol_name)
// clang-format on

// Outside the anonymous namespace: BarcodeDecoder::Scanner holds a pointer to it.
struct ZbarLibrary
{
#define FIELDPAD_ZBAR_MEMBER(name) decltype(&zbar::zbar_##name) name = nullptr;
    FIELDPAD_ZBAR_FUNCTIONS(FIELDPAD_ZBAR_MEMBER)
#undef FIELDPAD_ZBAR_MEMBER
};

namespace {

LateTable<ZbarLibrary> &zbarLibrary()
{
    static LateTable<ZbarLibrary> table(QStringLiteral("zbar"), 0, [](LateLibrary &file, ZbarLibrary &zbar) {
#define FIELDPAD_ZBAR_RESOLVE(name) file.resolve(zbar.name, "zbar_" #name);
        FIELDPAD_ZBAR_FUNCTIONS(FIELDPAD_ZBAR_RESOLVE)
#undef FIELDPAD_ZBAR_RESOLVE
    });
    return table;
}

BarcodeResult resultOf(const ZbarLibrary &zbar, const zbar::zbar_symbol_t *symbol)
{
    BarcodeResult result;
    const zbar::zbar_symbol_type_t type = zbar.symbol_get_type(symbol);
    result.symbology = QString::fromUtf8(zbar.get_symbol_name(type));
    const QByteArray bytes(zbar.symbol_get_data(symbol), qsizetype(zbar.symbol_get_data_length(symbol)));
    if (type == zbar::ZBAR_QRCODE) {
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

struct BarcodeDecoder::Scanner
{
    const ZbarLibrary *zbar = nullptr;
    zbar::zbar_image_scanner_t *scanner = nullptr;

    ~Scanner()
    {
        if (scanner)
            zbar->image_scanner_destroy(scanner);
    }
};

BarcodeDecoder::BarcodeDecoder() : m_scanner(std::make_unique<Scanner>())
{
    const ZbarLibrary *zbar = zbarLibrary().get();
    if (!zbar)
        return;
    m_scanner->zbar = zbar;
    m_scanner->scanner = zbar->image_scanner_create();
    zbar->image_scanner_set_config(m_scanner->scanner, zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    zbar->image_scanner_set_config(m_scanner->scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
}

BarcodeDecoder::~BarcodeDecoder() = default;

QString BarcodeDecoder::unavailableReason()
{
    QString problem;
    zbarLibrary().get(&problem);
    return problem;
}

void BarcodeDecoder::setLibraryForTesting(const QString &name)
{
    zbarLibrary().setNameForTesting(name);
}

BarcodeResult BarcodeDecoder::decode(const GreyFrame &frame)
{
    if (!frame.isValid())
        return {};
    return decode(frame.width, frame.height, reinterpret_cast<const uchar *>(frame.bytes.constData()));
}

BarcodeResult BarcodeDecoder::decode(int width, int height, const uchar *grey)
{
    if (width <= 0 || height <= 0 || !grey || !m_scanner->scanner)
        return {};
    const ZbarLibrary &zbar = *m_scanner->zbar;
    // zbar reads the bytes in place (no clean-up of its own); the image and its symbols go
    // before the bytes can.
    const std::unique_ptr<zbar::zbar_image_t, decltype(zbar.image_destroy)> image(zbar.image_create(),
                                                                                zbar.image_destroy);
    zbar.image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar.image_set_size(image.get(), unsigned(width), unsigned(height));
    zbar.image_set_data(image.get(), grey, (unsigned long)width * unsigned(height), nullptr);
    if (zbar.scan_image(m_scanner->scanner, image.get()) <= 0)
        return {};
    // zbar now and then "finds" a code without a single character in noise or a blurred frame;
    // taking it would end the scan and put an empty serial number into the form. Such a symbol
    // is passed over and the next one (or the next frame) looked at.
    for (const zbar::zbar_symbol_t *symbol = zbar.symbol_set_first_symbol(zbar.image_get_symbols(image.get()));
         symbol; symbol = zbar.symbol_next(symbol)) {
        BarcodeResult result = resultOf(zbar, symbol);
        if (result.kind != BarcodeResult::Kind::Text || !result.text.trimmed().isEmpty())
            return result;
    }
    return {};
}

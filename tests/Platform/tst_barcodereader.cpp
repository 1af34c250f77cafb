// The barcode reader: the character-set rule for a QR code's bytes, the decoder on generated code
// images (QR through libqrencode; Code 128, EAN-13 and Interleaved 2 of 5 drawn here from their
// tables), and the reader screen with still images standing in for the camera.
#include "BarcodeDecoder.h"
#include "BarcodeReader.h"
#include "BarcodeReaderView.h"
#include "BarcodeText.h"
#include "CameraModule.h"
#include "GreyImage.h"
#include "LayoutCheck.h"
#include "Log.h"
#include "TestMain.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <cstring>

#include <qrencode.h>
#include <zbar.h>

#include <memory>

Q_DECLARE_METATYPE(BarcodeResult::Kind)
Q_DECLARE_METATYPE(QVideoFrameFormat::PixelFormat)

namespace {

constexpr int Module = 3;  // pixels a module (a narrowest bar) of the linear codes
constexpr int Quiet = 12;  // modules of white on either side

// A linear code from its modules, '1' black and '0' white, on white with its quiet zones.
QImage linearCode(const QString &modules)
{
    QImage image((modules.size() + 2 * Quiet) * Module, 120, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < modules.size(); ++i)
        if (modules.at(i) == QLatin1Char('1'))
            painter.fillRect((Quiet + i) * Module, 10, Module, 100, Qt::black);
    return image;
}

// Bars and spaces given as widths in modules, a bar first.
QString modulesOfWidths(const QString &widths)
{
    QString modules;
    for (int i = 0; i < widths.size(); ++i)
        modules += QString(widths.at(i).digitValue(), i % 2 ? QLatin1Char('0') : QLatin1Char('1'));
    return modules;
}

// Code 128, code set B (printable ASCII).
QImage code128(const QByteArray &text)
{
    static const char *const patterns[] = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232"};
    constexpr int StartB = 104;
    QString widths = QLatin1String(patterns[StartB]);
    int check = StartB;
    for (int i = 0; i < text.size(); ++i) {
        const int value = text.at(i) - 32;
        widths += QLatin1String(patterns[value]);
        check += (i + 1) * value;
    }
    widths += QLatin1String(patterns[check % 103]);
    widths += QStringLiteral("2331112"); // stop
    return linearCode(modulesOfWidths(widths));
}

// EAN-13 from its thirteen digits (the check digit included).
QImage ean13(const QString &digits)
{
    static const char *const left[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
    // Which of the left digits take the even-parity set, by the first digit.
    static const char *const parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    auto right = [](int d) {
        QString r = QLatin1String(left[d]);
        for (QChar &c : r)
            c = c == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    };
    QString modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = digits.at(i).digitValue();
        if (parity[digits.at(0).digitValue()][i - 1] == 'L') {
            modules += QLatin1String(left[d]);
        } else {
            QString g = right(d);
            std::reverse(g.begin(), g.end());
            modules += g;
        }
    }
    modules += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        modules += right(digits.at(i).digitValue());
    modules += QStringLiteral("101");
    return linearCode(modules);
}

// Interleaved 2 of 5 from an even number of digits: wide elements three modules.
QImage interleaved2of5(const QString &digits)
{
    static const char *const narrowWide[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                             "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    QString widths = QStringLiteral("1111");
    for (int i = 0; i + 1 < digits.size(); i += 2) {
        const char *bars = narrowWide[digits.at(i).digitValue()];
        const char *spaces = narrowWide[digits.at(i + 1).digitValue()];
        for (int k = 0; k < 5; ++k)
            widths += QLatin1Char(bars[k] == 'w' ? '3' : '1') + QLatin1Char(spaces[k] == 'w' ? '3' : '1');
    }
    widths += QStringLiteral("311");
    return linearCode(modulesOfWidths(widths));
}

// A QR code of raw bytes in byte mode, no character set declared.
QImage qrCode(const QByteArray &bytes, int scale = 4)
{
    QRinput *input = QRinput_new2(0, QR_ECLEVEL_M);
    QRinput_append(input, QR_MODE_8, int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()));
    QRcode *code = QRcode_encodeInput(input);
    QRinput_free(input);
    if (!code)
        return {};
    const int quiet = 4;
    QImage image((code->width + 2 * quiet) * scale, (code->width + 2 * quiet) * scale, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((quiet + x) * scale, (quiet + y) * scale, scale, scale, Qt::black);
    QRcode_free(code);
    return image;
}

QImage sideBySide(const QImage &a, const QImage &b)
{
    QImage image(a.width() + b.width() + 40, std::max(a.height(), b.height()), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, a);
    painter.drawImage(a.width() + 40, 0, b);
    return image;
}

// What zbar itself reports for the picture, every symbology at its default, QR bytes raw.
QList<QByteArray> zbarSymbols(const QImage &picture)
{
    const GreyFrame frame = GreyImage::frame(picture);
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    zbar::Image image(unsigned(frame.width), unsigned(frame.height), "Y800", frame.bytes.constData(),
                      (unsigned long)frame.bytes.size());
    scanner.scan(image);
    QList<QByteArray> symbols;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        symbols << QByteArray::fromStdString(symbol->get_data());
    return symbols;
}

// A camera's frame in pixel format `format` showing `picture` (even width and height): its Y the
// picture's grey, its colour neutral.
QVideoFrame videoFrame(const QImage &picture, QVideoFrameFormat::PixelFormat format)
{
    using Format = QVideoFrameFormat::PixelFormat;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QVideoFrame frame(QVideoFrameFormat(grey.size(), format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int w = grey.width();
    const int h = grey.height();
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, size_t(frame.mappedBytes(plane)));
    for (int y = 0; y < h; ++y) {
        uchar *row = frame.bits(0) + y * frame.bytesPerLine(0);
        const uchar *in = grey.constScanLine(y);
        if (format == Format::Format_ARGB8888) {
            // Alpha first, then the same grey in red, green and blue.
            for (int x = 0; x < w; ++x) {
                std::memset(row + 4 * x, in[x], 4);
                row[4 * x] = 255;
            }
        } else if (format == Format::Format_YUYV || format == Format::Format_UYVY) {
            const int first = format == Format::Format_UYVY ? 1 : 0;
            for (int x = 0; x < w; ++x) {
                row[2 * x + first] = in[x];
                row[2 * x + 1 - first] = 128;
            }
        } else {
            std::memcpy(row, in, size_t(w));
        }
    }
    frame.unmap();
    return frame;
}

// A source that shows an empty view and never sends a frame: the camera pointed at nothing.
class SilentSource : public BarcodeFrameSource
{
public:
    int starts = 0;
    int stops = 0;
    bool isAvailable() const override { return true; }
    QWidget *start(QWidget *parent, Frames, Failed) override
    {
        ++starts;
        return new QWidget(parent);
    }
    void stop(QWidget *) override { ++stops; }
};

// The screen that asks for a code: it closes the reader once it has the result.
class Asker : public ViewController, public BarcodeReaderDelegate
{
    Q_OBJECT
public:
    QList<BarcodeResult> results;
    int cancels = 0;

    void imagePickerController(BarcodeReaderView *, const BarcodeResult &result) override
    {
        results << result;
        dismissViewController(true);
    }
    void imagePickerControllerDidCancel(BarcodeReaderView *) override { ++cancels; }
};

} // namespace

class TestBarcodeReader : public QObject
{
    Q_OBJECT

private:
    Asker *m_asker = nullptr;

    BarcodeReaderView *present()
    {
        auto *reader = new BarcodeReaderView;
        reader->setDelegate(m_asker);
        m_asker->presentViewController(reader, true);
        return reader;
    }

private Q_SLOTS:
    void init()
    {
        Window::destroyInstance();
        m_asker = new Asker;
        Window::instance()->setRootViewController(m_asker);
        Window::instance()->makeKeyAndVisible();
    }

    void cleanup()
    {
        Log::setSink({});
        qunsetenv(BarcodeReader::ImageVariable);
        CameraModule::setPathForTesting(QString());
        BarcodeDecoder::setLibraryForTesting(QString());
        BarcodeReader::setSource(nullptr);
        Window::destroyInstance();
    }

    // The rule on bytes, where its order decides: bytes that two character sets both read are
    // taken as the earlier one.
    void undeclaredBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("SN0042-x") << true << "SN0042-x";
        QTest::newRow("byte-order mark and UTF-8")
            << QByteArray("\xEF\xBB\xBF" "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C") << true << "你好世界";
        QTest::newRow("byte-order mark before no UTF-8: the other sets still tried")
            << QByteArray("\xEF\xBB\xBF\xB5") << true << "锘康";
        QTest::newRow("Shift-JIS that GB18030 also reads") << QByteArray("\x83\x65\x83\x58\x83\x67") << true << "テスト";
        QTest::newRow("GB2312 that Shift-JIS reads as half-width kana") << QByteArray("\xD6\xD0\xCE\xC4") << true
                                                                         << "\uFF96\uFF90\uFF8E\uFF84";
        QTest::newRow("GB18030 that Shift-JIS does not read") << QByteArray("\xCC\xF5\xC2\xEB") << true << "条码";
        QTest::newRow("UTF-8 that GB18030 also reads") << QByteArray("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C")
                                                       << true << "你好世界";
        QTest::newRow("UTF-8 accents that Shift-JIS reads as kana") << QByteArray("caf\xC3\xA9 M\xC3\xBCnchen")
                                                                    << true << "café München";
        QTest::newRow("UTF-8 Cyrillic that Shift-JIS and GB18030 read")
            << QByteArray("\xD0\xA2\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xBB") << true << "Терминал";
        QTest::newRow("UTF-8 that GB18030 reads into its user area")
            << QByteArray("\xE4\xB8\xAD\xE6\x96\x87") << true << "中文";
        QTest::newRow("UTF-8 that neither reads") << QByteArray("\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81") << true
                                                  << "二维码";
        QTest::newRow("Shift-JIS user area is no reading") << QByteArray("\xF0\x40") << true << "\u9908";
        QTest::newRow("GB18030 user area is no reading") << QByteArray("\xFE\xFE") << false << QString();
        QTest::newRow("cut short") << QByteArray("\x83\x65\x83") << false << QString();
        QTest::newRow("in no set") << QByteArray("\x80\xFF\x80\xFF") << false << QString();
    }

    void undeclaredBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, decoded);
        QFETCH(QString, text);
        const std::optional<QString> got = BarcodeText::fromUndeclaredBytes(bytes);
        QCOMPARE(got.has_value(), decoded);
        if (decoded)
            QCOMPARE(*got, text);
    }

    // Generated code images through the decoder, as the camera's frames go.
    void decodesImages_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<BarcodeResult::Kind>("kind");
        QTest::addColumn<QString>("text");
        const auto text = BarcodeResult::Kind::Text;
        QTest::newRow("Code 128") << code128("SN-A1b2C3") << text << "SN-A1b2C3";
        QTest::newRow("EAN-13") << ean13(QStringLiteral("6901234567892")) << text << "6901234567892";
        QTest::newRow("QR ASCII") << qrCode("N910A1234567") << text << "N910A1234567";
        QTest::newRow("QR Shift-JIS") << qrCode("\x83\x56\x83\x8A\x83\x41\x83\x8B") << text << "シリアル";
        QTest::newRow("QR GB18030") << qrCode("\xB6\xFE\xCE\xAC\xC2\xEB") << text << "二维码";
        QTest::newRow("QR UTF-8") << qrCode("\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81") << text << "二维码";
        QTest::newRow("QR UTF-8 accents") << qrCode("SN \xC3\x84ND\xC3\x89RUNG-7") << text << "SN ÄNDÉRUNG-7";
        QTest::newRow("QR UTF-8 with a byte-order mark")
            << qrCode("\xEF\xBB\xBF" "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C") << text << "你好世界";
        QTest::newRow("QR in no character set") << qrCode("\x80\xFF\x80\xFF") << BarcodeResult::Kind::Undecodable
                                                << QString();
        QTest::newRow("QR of blanks: no code, the scan goes on") << qrCode("   ") << BarcodeResult::Kind::None
                                                                << QString();
        QTest::newRow("nothing") << linearCode(QString(40, QLatin1Char('0'))) << BarcodeResult::Kind::None << QString();
    }

    void decodesImages()
    {
        QFETCH(QImage, image);
        QFETCH(BarcodeResult::Kind, kind);
        QFETCH(QString, text);
        BarcodeDecoder decoder;
        const BarcodeResult result = decoder.decode(GreyImage::frame(image));
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.text, text);
        // The same decoder reads the next picture afresh.
        QCOMPARE(decoder.decode(GreyImage::frame(image)).kind, kind);
    }

    // zbar reads it; the reader has Interleaved 2 of 5 switched off.
    void interleaved2of5IsOff()
    {
        const QImage image = interleaved2of5(QStringLiteral("1234567890"));
        QCOMPARE(zbarSymbols(image), QList<QByteArray> {"1234567890"});
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decode(GreyImage::frame(image)).kind, BarcodeResult::Kind::None);
    }

    // Two codes in view: the one zbar reports first.
    void twoSymbolsTheFirst()
    {
        const QImage image = sideBySide(qrCode("FIRST0001"), code128("SECOND02"));
        const QList<QByteArray> symbols = zbarSymbols(image);
        QCOMPARE(symbols.size(), 2);
        BarcodeDecoder decoder;
        const BarcodeResult result = decoder.decode(GreyImage::frame(image));
        QCOMPARE(result.kind, BarcodeResult::Kind::Text);
        QCOMPARE(result.text.toLatin1(), symbols.first());
    }

    void emptyFrame()
    {
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decode(GreyFrame()).kind, BarcodeResult::Kind::None);
        GreyFrame shortFrame {100, 100, QByteArray(99, '\0')};
        QCOMPARE(decoder.decode(shortFrame).kind, BarcodeResult::Kind::None);
    }

    // The camera module's frame stream: whatever the camera's pixel format, the frames reach the
    // reader as their grey picture, the newest one only when several come at once.
    void cameraGreyFrames_data()
    {
        QTest::addColumn<QVideoFrameFormat::PixelFormat>("format");
        QTest::addColumn<bool>("exact"); // the grey bytes are the picture's own
        QTest::newRow("NV12") << QVideoFrameFormat::Format_NV12 << true;
        QTest::newRow("YUV420P") << QVideoFrameFormat::Format_YUV420P << true;
        QTest::newRow("YUYV") << QVideoFrameFormat::Format_YUYV << true;
        QTest::newRow("UYVY") << QVideoFrameFormat::Format_UYVY << true;
        QTest::newRow("ARGB, converted") << QVideoFrameFormat::Format_ARGB8888 << false;
    }

    void cameraGreyFrames()
    {
        QFETCH(QVideoFrameFormat::PixelFormat, format);
        QFETCH(bool, exact);
        CameraModule *module = CameraModule::instance();
        QVERIFY2(module, qPrintable(CameraModule::loadError()));
        QList<GreyFrame> frames;
        CameraView::Handlers handlers;
        handlers.greyFrame = [&frames](const GreyFrame &frame) { frames << frame; };
        QWidget screen;
        CameraView *view = module->createView(CameraView::Quality::Normal, handlers, &screen);
        auto *viewfinder = view->findChild<QVideoWidget *>();
        QVERIFY(viewfinder);

        const QImage code = qrCode("N910A1234567");
        QImage blank(code.size(), QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        QCOMPARE(code.width() % 2, 0);
        viewfinder->videoSink()->setVideoFrame(videoFrame(blank, format));
        viewfinder->videoSink()->setVideoFrame(videoFrame(code, format));
        QTRY_COMPARE(frames.size(), 1);
        UiTest::settle();
        QCOMPARE(frames.size(), 1);
        if (exact)
            QCOMPARE(frames.first().bytes, GreyImage::frame(code).bytes);
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decode(frames.first()).text, QStringLiteral("N910A1234567"));
    }

    // The screen: a still image standing in for the camera gives its code to the delegate, once;
    // the log keeps only the code's beginning.
    void readsStillImage()
    {
        QStringList log;
        Log::setSink([&log](QtMsgType, const QString &, const QString &message) { log << message; });
        BarcodeReader::setSource(std::make_shared<StillImageSource>(qrCode("N910A1234567")));
        QVERIFY(BarcodeReader::isAvailable());
        BarcodeReaderView *reader = present();
        // Dismissed once it has answered, the reader is deleted when nothing holds it.
        const ViewController::KeepAlive hold = reader->keepAlive();
        QTRY_COMPARE(m_asker->results.size(), 1);
        QCOMPARE(m_asker->results.first().text, QStringLiteral("N910A1234567"));
        QVERIFY(reader->hasAnswered());
        QTRY_COMPARE(Window::instance()->topmostViewController(), m_asker);
        QCOMPARE(m_asker->cancels, 0);
        const QString all = log.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("barcode reader: read QR-Code N910…")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("N910A1234567")), qPrintable(all));
    }

    // Bytes in no character set are their own result, never text.
    void undecodableReachesDelegate()
    {
        BarcodeReader::setSource(std::make_shared<StillImageSource>(qrCode("\x80\xFF\x80\xFF")));
        present();
        QTRY_COMPARE(m_asker->results.size(), 1);
        QCOMPARE(m_asker->results.first().kind, BarcodeResult::Kind::Undecodable);
        QVERIFY(m_asker->results.first().text.isEmpty());
    }

    // Cancel closes the reader, gives the camera back and tells the delegate; nothing else comes.
    void cancelDeliversCancel()
    {
        auto source = std::make_shared<SilentSource>();
        BarcodeReader::setSource(source);
        BarcodeReaderView *reader = present();
        QTRY_VERIFY(reader->isAppeared());
        auto *cancel = UiTest::find<QPushButton>(reader, QStringLiteral("cancelButton"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        UiTest::tap(cancel);
        QCOMPARE(m_asker->cancels, 1);
        QCOMPARE(source->stops, 1);
        QTRY_COMPARE(Window::instance()->topmostViewController(), m_asker);
        reader->cancel();
        QCOMPARE(m_asker->cancels, 1);
        QVERIFY(m_asker->results.isEmpty());
    }

    // A still image without a code says so and waits for the cancel.
    void stillImageWithoutCode()
    {
        BarcodeReader::setSource(std::make_shared<StillImageSource>(linearCode(QStringLiteral("0000"))));
        BarcodeReaderView *reader = present();
        auto *message = UiTest::find<QLabel>(reader, QStringLiteral("readerMessage"));
        QVERIFY(message);
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("图片中没有可识别的条码"));
        QVERIFY(!reader->hasAnswered());
        UiTest::tap(UiTest::find<QPushButton>(reader, QStringLiteral("cancelButton")));
        QCOMPARE(m_asker->cancels, 1);
    }

    // The default source: an image file named in the environment stands in for the camera;
    // without it and without a camera there is no reader, and one shown anyway says why.
    void defaultSource()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("serial.png"));
        QVERIFY(code128("SN20261214").save(path));
        CameraModule::setPathForTesting(dir.filePath(QStringLiteral("no_camera_module")));

        QVERIFY(!BarcodeReader::isAvailable());
        BarcodeReaderView *reader = present();
        auto *message = UiTest::find<QLabel>(reader, QStringLiteral("readerMessage"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), BarcodeReader::unavailableText());
        UiTest::tap(UiTest::find<QPushButton>(reader, QStringLiteral("cancelButton")));
        QCOMPARE(m_asker->cancels, 1);
        QTRY_COMPARE(Window::instance()->topmostViewController(), m_asker);

        qputenv(BarcodeReader::ImageVariable, path.toUtf8());
        QVERIFY(BarcodeReader::isAvailable());
        present();
        QTRY_COMPARE(m_asker->results.size(), 1);
        QCOMPARE(m_asker->results.first().text, QStringLiteral("SN20261214"));
        QTRY_COMPARE(Window::instance()->topmostViewController(), m_asker);

        // A file that is no image: said on the screen, no answer.
        qputenv(BarcodeReader::ImageVariable, dir.filePath(QStringLiteral("missing.png")).toUtf8());
        reader = present();
        message = UiTest::find<QLabel>(reader, QStringLiteral("readerMessage"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("无法读取图片 missing.png"));
        QCOMPARE(m_asker->results.size(), 1);
    }

    // zbar is opened when a reader is made. Where it cannot be, the reader says so instead of
    // starting the camera, and a decoder finds nothing; once it is back, the next reader reads.
    void decoderLibraryMissing()
    {
        QStringList log;
        Log::setSink([&log](QtMsgType, const QString &, const QString &message) { log << message; });
        BarcodeDecoder::setLibraryForTesting(QStringLiteral("fieldpad_no_such_zbar"));
        QVERIFY(BarcodeDecoder::unavailableReason().startsWith(QStringLiteral("libfieldpad_no_such_zbar is not available")));
        auto silent = std::make_shared<SilentSource>();
        BarcodeReader::setSource(silent);
        BarcodeReaderView *reader = present();
        auto *message = UiTest::find<QLabel>(reader, QStringLiteral("readerMessage"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), BarcodeReaderView::decoderMissingText());
        const QString all = log.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("barcode reader: libfieldpad_no_such_zbar is not available")), qPrintable(all));
        // The camera is not even started.
        QCOMPARE(silent->starts, 0);
        BarcodeDecoder withoutLibrary;
        QCOMPARE(withoutLibrary.decode(GreyImage::frame(qrCode("N910A1234567"))).kind, BarcodeResult::Kind::None);
        UiTest::tap(UiTest::find<QPushButton>(reader, QStringLiteral("cancelButton")));
        QCOMPARE(m_asker->cancels, 1);
        QTRY_COMPARE(Window::instance()->topmostViewController(), m_asker);

        BarcodeDecoder::setLibraryForTesting(QString());
        QVERIFY(BarcodeDecoder::unavailableReason().isEmpty());
        BarcodeReader::setSource(std::make_shared<StillImageSource>(qrCode("N910A1234567")));
        present();
        QTRY_COMPARE(m_asker->results.size(), 1);
        QCOMPARE(m_asker->results.first().text, QStringLiteral("N910A1234567"));
    }

    // Portrait and landscape: the screen fills the window and nothing overlaps or is cut.
    void layout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(768, 1024);
        QTest::newRow("landscape") << QSize(1024, 768);
    }

    void layout()
    {
        QFETCH(QSize, size);
        BarcodeReader::setSource(std::make_shared<StillImageSource>(linearCode(QStringLiteral("0000"))));
        Window::instance()->resize(size);
        BarcodeReaderView *reader = present();
        auto *message = UiTest::find<QLabel>(reader, QStringLiteral("readerMessage"));
        QTRY_VERIFY(message->isVisible());
        QTRY_COMPARE(reader->size(), size);
        const QStringList problems = LayoutCheck::problems(reader);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        auto *preview = UiTest::find(reader, QStringLiteral("readerPreview"));
        QVERIFY(preview);
        // The picture takes most of the screen whichever way it is held.
        QVERIFY2(preview->height() > size.height() / 2, qPrintable(QString::number(preview->height())));
        QCOMPARE(preview->width(), size.width());
    }
};

FIELDPAD_TEST_MAIN(TestBarcodeReader)
#include "tst_barcodereader.moc"

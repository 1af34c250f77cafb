// The barcode reader on one camera frame: a 1280x720 grey frame, as the camera module hands it on,
// with a terminal's serial number in a QR code on a noisy background. The reader's decoding (zbar
// with Interleaved 2 of 5 off, the QR bytes raw, then the app's own character-set rule) against
// zbar's own scan of the same frame with its defaults, measured in the same run, alternately.
// Prints the medians and their ratio; exits 1 when the ratio is above 1.2 or a code is missed.
// For the cost of the reader's own part alone, zbar with the reader's settings is timed too.
//
//   cmake --build build --target bench && build/bench/barcode [runs]
#include "BarcodeDecoder.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <qrencode.h>
#include <zbar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr double Limit = 1.2;
const QByteArray Serial("N910A1234567");

// A camera's picture: an uneven light, sensor noise, and the code somewhat left of the middle,
// six pixels a module, in a grey that is not quite black on a white that is not quite white.
QByteArray cameraFrame()
{
    QByteArray frame(Width * Height, Qt::Uninitialized);
    unsigned seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 25) - 12;
    };
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            frame[y * Width + x] = char(std::clamp(110 + x / 16 + y / 12 + noise(), 0, 255));

    QRcode *code = QRcode_encodeString8bit(Serial.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    const int scale = 6;
    const int quiet = 4;
    const int left = 420;
    const int top = 160;
    const int side = (code->width + 2 * quiet) * scale;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - quiet;
            const int my = y / scale - quiet;
            const bool dark = mx >= 0 && my >= 0 && mx < code->width && my < code->width
                && (code->data[my * code->width + mx] & 1);
            frame[(top + y) * Width + left + x] = char(std::clamp((dark ? 40 : 215) + noise(), 0, 255));
        }
    }
    QRcode_free(code);
    return frame;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const QByteArray frame = cameraFrame();
    const auto *grey = reinterpret_cast<const uchar *>(frame.constData());

    zbar::ImageScanner zbarScanner;
    zbar::ImageScanner sameSettings;
    sameSettings.set_config(zbar::ZBAR_I25, zbar::ZBAR_CFG_ENABLE, 0);
    sameSettings.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
    BarcodeDecoder decoder;
    std::vector<double> zbarMs;
    std::vector<double> sameSettingsMs;
    std::vector<double> readerMs;
    bool missed = false;
    QElapsedTimer clock;
    // Alternately, so that a machine that gets busier midway weighs on both alike.
    for (int run = 0; run < runs; ++run) {
        clock.start();
        {
            zbar::Image image(Width, Height, "Y800", grey, (unsigned long)frame.size());
            if (zbarScanner.scan(image) <= 0 || image.symbol_begin()->get_data() != Serial.toStdString())
                missed = true;
        }
        zbarMs.push_back(clock.nsecsElapsed() / 1e6);

        clock.start();
        {
            zbar::Image image(Width, Height, "Y800", grey, (unsigned long)frame.size());
            sameSettings.scan(image);
        }
        sameSettingsMs.push_back(clock.nsecsElapsed() / 1e6);

        clock.start();
        const BarcodeResult result = decoder.decode(Width, Height, grey);
        readerMs.push_back(clock.nsecsElapsed() / 1e6);
        if (result.text.toLatin1() != Serial)
            missed = true;
    }
    const double zbarMedian = median(zbarMs);
    const double readerMedian = median(readerMs);
    const double ratio = readerMedian / zbarMedian;
    std::printf("barcode: %dx%d grey frame with a QR code, %d runs\n", Width, Height, runs);
    std::printf("  zbar's own scan:    median %7.2f ms\n", zbarMedian);
    std::printf("  the reader decodes: median %7.2f ms  (%.2fx zbar; limit %.1fx)\n", readerMedian, ratio, Limit);
    std::printf("  zbar with the reader's settings (Interleaved 2 of 5 off, QR bytes raw): median %7.2f ms"
                " (the reader %.2fx that)\n",
                median(sameSettingsMs), readerMedian / median(sameSettingsMs));
    if (missed) {
        std::fprintf(stderr, "a scan missed the code\n");
        return 1;
    }
    return ratio <= Limit ? 0 : 1;
}

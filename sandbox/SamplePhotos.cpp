/*
 * Paints each sample photograph with QPainter onto a white 1280 by 960 image, adds noise, and
 * encodes it as JPEG at quality 85. A fixed table pairs each file name with its painting function.
 * names() and jpeg() both walk that table, and writeMissing() uses them to put the absent files
 * into a folder. The random generators use constant seeds, so every call yields the same pixels
 * for a name.
 */
#include "SamplePhotos.h"

#include "AtomicFile.h"
#include "Png.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

// The painters use coordinates fixed for this size, so changing it leaves the drawings placed for
// 1280 by 960.
constexpr int Width = 1280;
constexpr int Height = 960;

// The gradient runs from a deeper blue at the top to a pale one at bottom, across the full width.
void sky(QPainter &p, int bottom)
{
    QLinearGradient gradient(0, 0, 0, bottom);
    gradient.setColorAt(0, QColor(120, 170, 225));
    gradient.setColorAt(1, QColor(205, 225, 240));
    p.fillRect(0, 0, Width, bottom, gradient);
}

void shopFront(QPainter &p)
{
    // The sky stops at 760, where the pavement band starts and runs to the bottom edge at 960.
    sky(p, 760);
    p.fillRect(0, 760, Width, 200, QColor(150, 148, 142)); // pavement
    p.fillRect(80, 160, 1120, 620, QColor(226, 214, 196)); // facade
    p.fillRect(80, 160, 1120, 40, QColor(190, 178, 160));
    p.fillRect(160, 230, 960, 110, QColor(170, 30, 35)); // sign board
    for (int i = 0; i < 6; ++i) // characters of the sign, as blocks
        p.fillRect(250 + i * 130, 255, 90, 60, QColor(250, 220, 120));
    // Twelve stripes 87 pixels wide from x 120 reach x 1164, inside the facade that ends at 1200;
    // odd stripes are white and even ones green.
    for (int i = 0; i < 12; ++i) // striped awning
        p.fillRect(120 + i * 87, 360, 87, 70, i % 2 ? QColor(245, 245, 240) : QColor(30, 120, 80));
    p.fillRect(160, 450, 380, 300, QColor(70, 95, 110)); // shop window
    p.fillRect(760, 450, 360, 300, QColor(70, 95, 110));
    p.fillRect(575, 450, 150, 310, QColor(60, 60, 62)); // door
    p.fillRect(690, 590, 14, 40, QColor(200, 200, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 50)); // reflections
    p.drawPolygon(QPolygon({{180, 740}, {300, 460}, {340, 460}, {220, 740}}));
    p.drawPolygon(QPolygon({{780, 740}, {900, 460}, {940, 460}, {820, 740}}));
}

void cashDesk(QPainter &p)
{
    p.fillRect(0, 0, Width, Height, QColor(225, 222, 215)); // wall
    QLinearGradient wood(0, 520, 0, Height);
    wood.setColorAt(0, QColor(176, 124, 78));
    wood.setColorAt(1, QColor(120, 80, 48));
    p.fillRect(0, 520, Width, 440, wood); // counter
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 45)); // terminal body
    p.drawRoundedRect(QRectF(470, 260, 340, 560), 40, 40);
    p.setBrush(QColor(130, 190, 210)); // screen
    p.drawRoundedRect(QRectF(510, 300, 260, 190), 10, 10);
    p.setBrush(QColor(235, 235, 235)); // keypad
    // The key grid is 4 rows by 3 columns at an 85-pixel column and 62-pixel row pitch. The last
    // row's top is at 716, which leaves room for the red and green keys at 778.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(520 + col * 85, 530 + row * 62, 70, 46), 8, 8);
    p.setBrush(QColor(200, 50, 40));
    p.drawRoundedRect(QRectF(520, 778, 70, 30), 6, 6);
    p.setBrush(QColor(40, 150, 70));
    p.drawRoundedRect(QRectF(690, 778, 70, 30), 6, 6);
    p.setBrush(QColor(245, 245, 240)); // paper roll coming out of the top
    p.drawRect(QRectF(560, 200, 160, 70));
    p.setBrush(QColor(90, 90, 95)); // cash drawer on the side
    p.drawRect(QRectF(900, 600, 300, 180));
}

void salesSlip(QPainter &p)
{
    QLinearGradient table(0, 0, Width, Height);
    table.setColorAt(0, QColor(150, 110, 75));
    table.setColorAt(1, QColor(105, 75, 50));
    p.fillRect(0, 0, Width, Height, table);
    p.save();
    // Drawing happens about the centre, turned 6 degrees counter-clockwise, so the slip's
    // rectangle is given relative to the middle; save and restore keep this transform from
    // reaching later drawing.
    p.translate(Width / 2, Height / 2);
    p.rotate(-6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60)); // shadow
    p.drawRect(QRectF(-250 + 14, -420 + 14, 500, 840));
    p.setBrush(QColor(250, 250, 245)); // slip
    p.drawRect(QRectF(-250, -420, 500, 840));
    // The fixed seed makes row lengths repeat on every call. Row 0 is a 240-wide heading centred
    // on the slip; the other rows start at the left margin and are 120 to 419 pixels long.
    QRandomGenerator lines(26);
    for (int i = 0; i < 22; ++i) { // printed rows
        const int y = -380 + i * 34;
        const int width = i == 0 ? 240 : 120 + int(lines.bounded(300));
        p.setBrush(i == 0 || i == 15 ? QColor(40, 40, 40) : QColor(110, 110, 110));
        p.drawRect(QRectF(i == 0 ? -120 : -210, y, width, i == 0 ? 22 : 12));
    }
    p.setPen(QPen(QColor(30, 50, 140), 4)); // signature
    QPainterPath signature(QPointF(-150, 360));
    signature.cubicTo(-100, 300, -60, 400, 0, 340);
    signature.cubicTo(40, 300, 80, 390, 150, 330);
    p.setBrush(Qt::NoBrush);
    p.drawPath(signature);
    p.restore();
}

void street(QPainter &p)
{
    sky(p, 420);
    p.fillRect(0, 420, Width, 540, QColor(95, 95, 100)); // road
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(175, 170, 160)); // pavements in perspective
    p.drawPolygon(QPolygon({{0, 960}, {0, 420}, {560, 420}, {300, 960}}));
    p.drawPolygon(QPolygon({{1280, 960}, {1280, 420}, {720, 420}, {980, 960}}));
    p.setBrush(QColor(240, 240, 235)); // centre line
    for (int i = 0; i < 6; ++i) {
        // t grows linearly but y grows with t squared, so dashes spread apart and widen toward the
        // viewer: dash 3 has t 0.5, y 560, width 12 and height 35.
        const double t = i / 6.0;
        const double y = 430 + t * t * 520;
        const double w = 4 + t * 16;
        p.drawRect(QRectF(640 - w / 2, y, w, 10 + t * 50));
    }
    const QColor walls[] = {{190, 150, 120}, {160, 170, 180}, {210, 190, 150}, {150, 120, 110}};
    for (int i = 0; i < 4; ++i) { // buildings on both sides, smaller further away
        // Scales 1, 0.8, 0.6 and 0.4 give heights 380, 304, 228 and 152, each building standing on
        // the horizon at y 420; the right side mirrors the left by measuring from Width.
        const double scale = 1.0 - i * 0.2;
        const double h = 380 * scale;
        p.setBrush(walls[i]);
        p.drawRect(QRectF(i * 130, 420 - h, 140 * scale, h));
        p.drawRect(QRectF(Width - i * 130 - 140 * scale, 420 - h, 140 * scale, h));
        p.setBrush(QColor(90, 110, 130));
        for (int w = 0; w < 4; ++w) {
            p.drawRect(QRectF(i * 130 + 20 * scale, 420 - h + 30 * scale + w * 80 * scale, 40 * scale, 40 * scale));
            p.drawRect(QRectF(Width - i * 130 - 60 * scale, 420 - h + 30 * scale + w * 80 * scale, 40 * scale,
                              40 * scale));
        }
    }
}

// A little sensor grain, so that the pictures compress like photographs and not like drawings.
void grain(QImage &image)
{
    // Seeded with 7, so the grain is identical each time; each pixel gets one offset from -6 to 6
    // on all three channels, clamped to 0–255.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        // Reading scan lines as QRgb relies on the image being Format_RGB32, as jpeg() creates it.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(random.bounded(13)) - 6;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
}

using Painter = void (*)(QPainter &);

struct Photo
{
    const char16_t *name;
    Painter paint;
};

// These names are also the file names, and their order is the order names() reports.
const Photo Photos[] = {
    {u"门店.jpg", shopFront},
    {u"收银台.jpg", cashDesk},
    {u"签购单.jpg", salesSlip},
    {u"街景.jpg", street},
};

} // namespace

namespace SamplePhotos {

QStringList names()
{
    QStringList list;
    for (const Photo &photo : Photos)
        list << QString::fromUtf16(photo.name);
    return list;
}

QByteArray jpeg(const QString &name)
{
    for (const Photo &photo : Photos) {
        // Each request repaints the picture from scratch; nothing is cached.
        if (QString::fromUtf16(photo.name) != name)
            continue;
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            photo.paint(painter);
        }
        grain(image);
        return imageBytes(image, "JPEG", 85);
    }
    return {};
}

QStringList writeMissing(const QString &folder, QString *errorText)
{
    QStringList written;
    QStringList problems;
    // If the folder cannot be made, no photo is tried and the empty list comes back with the
    // reason.
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("cannot create %1").arg(folder);
        return written;
    }
    const QDir dir(folder);
    for (const QString &name : names()) {
        const QString path = dir.absoluteFilePath(name);
        // An existing file of the same name is never overwritten, whatever it holds.
        if (QFileInfo::exists(path))
            continue;
        const QByteArray bytes = jpeg(name);
        QString error;
        if (bytes.isEmpty())
            problems << QStringLiteral("cannot encode %1 as JPEG").arg(name);
        else if (!AtomicFile::write(path, bytes, &error))
            problems << error;
        else
            written << path;
    }
    // With no problems *errorText is set to empty, so it reflects only this call; a null errorText
    // is accepted on every path.
    if (errorText)
        *errorText = problems.join(QStringLiteral("; "));
    return written;
}

} // namespace SamplePhotos

/*
 * Draws made-up street-map tiles as PNG images from nothing but each tile's z/x/y, so the same
 * tile always comes out the same. A request goes to answer, which checks the per-process key from
 * apiKey and the tiles/z/x/y.png path, then png draws the tile and pngBytes encodes it. png places
 * the tile in a world square running from 0 to 1 and lays street grids at fixed spacings in
 * metres. It picks parks, ponds and houses by hashing grid cells, and marks the tile with its
 * coordinates in stroked digits.
 */
#include "MapTiles.h"

#include "Png.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// A tile's edge in pixels; the pixels per world unit at each zoom are built on it.
constexpr int Size = 256;
// spacing divides by it to turn metres into world units, the same at every latitude.
constexpr double EarthMetres = 40075016.686;

// Street spacings in metres, from lanes to ring roads, and how each is drawn.
struct StreetLevel
{
    double metres;
    double minSpacing; // drawn only when at least this many pixels apart
    double width;      // pixels
    QColor casing;
    QColor fill;
};

// The first level, lanes, is drawn before parks and houses; the other three are drawn over them.
const StreetLevel Levels[] = {
    {250, 14, 3, QColor(222, 216, 204), QColor(255, 255, 255)},
    {1000, 18, 5, QColor(214, 206, 190), QColor(255, 255, 255)},
    {4000, 24, 8, QColor(226, 190, 120), QColor(255, 226, 150)},
    {16000, 24, 10, QColor(214, 150, 90), QColor(250, 196, 120)},
};

const QColor Land(242, 239, 233);
const QColor Park(200, 228, 186);
const QColor Water(170, 206, 236);
const QColor House(226, 221, 212);
const QColor HouseEdge(212, 205, 193);
const QColor Label(178, 172, 160);

// Mixes a cell's indices and a salt into 32 bits that depend on nothing else, so a cell looks the
// same on every tile it touches. Salt 1 picks parks and ponds, salt 2 houses.
quint32 cellHash(qint64 i, qint64 j, quint32 salt)
{
    quint64 h = quint64(i) * 0x9E3779B97F4A7C15ULL ^ (quint64(j) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    h ^= salt;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    return quint32(h);
}

// Digits and "/" in strokes, 6 × 10 pixels, so that tiles can be labelled without fonts (the
// sandbox runs without a GUI).
void drawText(QPainter &painter, QPointF at, const QString &text)
{
    // Segments: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle.
    static const char *const Digits[] = {"abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg",
                                         "abcdfg"};
    // Each character moves the pen 9 pixels, its width plus 3; a character other than a digit or
    // "/" leaves only that gap.
    const double w = 6, h = 10;
    for (const QChar c : text) {
        if (c == QLatin1Char('/')) {
            painter.drawLine(at + QPointF(0, h), at + QPointF(w - 1, 0));
        } else if (c == QLatin1Char('1')) {
            // The 1 is one stroke down the middle instead of its table entry, which would sit on
            // the right edge.
            painter.drawLine(at + QPointF(w / 2, 0), at + QPointF(w / 2, h));
        } else if (c.isDigit()) {
            for (const char *s = Digits[c.digitValue()]; *s; ++s) {
                const QPointF p = at;
                switch (*s) {
                case 'a': painter.drawLine(p, p + QPointF(w, 0)); break;
                case 'b': painter.drawLine(p + QPointF(w, 0), p + QPointF(w, h / 2)); break;
                case 'c': painter.drawLine(p + QPointF(w, h / 2), p + QPointF(w, h)); break;
                case 'd': painter.drawLine(p + QPointF(0, h), p + QPointF(w, h)); break;
                case 'e': painter.drawLine(p + QPointF(0, h / 2), p + QPointF(0, h)); break;
                case 'f': painter.drawLine(p, p + QPointF(0, h / 2)); break;
                case 'g': painter.drawLine(p + QPointF(0, h / 2), p + QPointF(w, h / 2)); break;
                }
            }
        }
        at += QPointF(w + 3, 0);
    }
}

} // namespace

namespace MapTiles {

QString apiKey()
{
    // Chosen once, on the first call, from the system generator. Four 32-bit values, each as 8 hex
    // digits, give a 32-character key that changes with every start of the process.
    static const QString key = [] {
        QString k;
        for (int i = 0; i < 4; ++i)
            k += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        return k;
    }();
    return key;
}

QString urlTemplate(const QString &host, quint16 port)
{
    // Only host and port are filled in; {z}, {x}, {y} and {key} stay as literal text.
    return QStringLiteral("http://%1:%2/tiles/{z}/{x}/{y}.png?key={key}").arg(host).arg(port);
}

bool isTileRequest(const SandboxServer::RecordedRequest &request)
{
    return request.action.startsWith(QLatin1String("tiles/"));
}

SandboxServer::ScriptedAnswer answer(const SandboxServer::RecordedRequest &request)
{
    SandboxServer::ScriptedAnswer result;
    result.contentType = "text/plain;charset=UTF-8";
    // The key is checked before the path, so a wrong or missing key gets 403 even for a tile that
    // exists.
    if (request.queryValue(QStringLiteral("key")) != apiKey()) {
        result.status = 403;
        result.body = "invalid key";
        return result;
    }
    // The pattern allows up to two digits of zoom and seven of x and y. png then gives an empty
    // result for coordinates outside the zoom's grid, which becomes 404.
    static const QRegularExpression path(QStringLiteral("^tiles/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch m = path.match(request.action);
    const QByteArray bytes = m.hasMatch() ? png(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                          : QByteArray();
    if (bytes.isEmpty()) {
        result.status = 404;
        result.body = "no such tile";
        return result;
    }
    result.contentType = "image/png";
    result.body = bytes;
    return result;
}

QByteArray png(int z, int x, int y)
{
    // At zoom z there are 2^z tiles along each axis; 22 keeps 1 << z within int.
    if (z < 0 || z > 22 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return {};
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(Land);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // World units (0 to 1 across the world) and this tile's pixels.
    const double scale = Size * std::exp2(z); // pixels per world unit
    // The tile's top-left corner in world units: z 1, x 1, y 0 gives u0 0.5, v0 0 and span 0.5.
    const double u0 = double(x) / (1 << z);
    const double v0 = double(y) / (1 << z);
    auto px = [&](double u) { return (u - u0) * scale; };
    auto py = [&](double v) { return (v - v0) * scale; };
    auto spacing = [](double metres) { return metres / EarthMetres; };
    const double span = 1.0 / (1 << z);

    // Streets of a level: casing, then fill.
    auto drawStreets = [&](const StreetLevel &level) {
        const double step = spacing(level.metres);
        // At z 16 the scale is 256 × 65536 pixels per unit, and 250 m lanes lie about 104.7 px
        // apart, so they are drawn. At z 12 lanes are about 6.5 px apart, under 14, and skipped,
        // while 1 km streets at about 26 px are drawn.
        if (step * scale < level.minSpacing)
            return;
        // The width grows with log2 of the spacing over 64 px, never below the level's width and
        // never above twice it. At z 16 lanes get 3 × (log2(104.7/64) + 1), about 5.1 px.
        const double width = std::min(level.width * std::max(1.0, std::log2(step * scale / 64) + 1), level.width * 2);
        const double margin = width / scale;
        QList<QLineF> lines;
        // The margin widens the range so streets just outside the tile, whose width reaches in,
        // are drawn too. The lines also run width past each edge so their flat ends never show.
        for (qint64 k = qint64(std::floor((u0 - margin) / step)); k * step <= u0 + span + margin; ++k)
            lines << QLineF(px(k * step), -width, px(k * step), Size + width);
        for (qint64 k = qint64(std::floor((v0 - margin) / step)); k * step <= v0 + span + margin; ++k)
            lines << QLineF(-width, py(k * step), Size + width, py(k * step));
        painter.save();
        painter.setBrush(Qt::NoBrush);
        // The casing is 2 px wider than the fill drawn over it, leaving a 1 px edge on each side
        // of the street.
        painter.setPen(QPen(level.casing, width + 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(lines);
        painter.setPen(QPen(level.fill, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(lines);
        painter.restore();
    };
    // Lanes first: parks and ponds lie over them, the streets round the blocks over those.
    drawStreets(Levels[0]);

    // Blocks between the 1 km streets: some are parks or ponds; close up, the 250 m blocks get
    // houses.
    const double block = spacing(Levels[1].metres);
    // Below 6 px per 1 km block, parks and ponds are skipped.
    if (block * scale >= 6) {
        for (qint64 i = qint64(std::floor(u0 / block)); i * block < u0 + span; ++i) {
            for (qint64 j = qint64(std::floor(v0 / block)); j * block < v0 + span; ++j) {
                const quint32 h = cellHash(i, j, 1);
                // A block is a park when h % 11 is 0, otherwise a pond when h % 29 is 3, and plain
                // land in every other case.
                const QColor colour = h % 11 == 0 ? Park : (h % 29 == 3 ? Water : QColor());
                if (!colour.isValid())
                    continue;
                const QRectF cell(px(i * block), py(j * block), block * scale, block * scale);
                // The inset is 6% of the block, at most 6 px, and it also sets the corner
                // rounding.
                const double inset = std::min(cell.width() * 0.06, 6.0);
                QPainterPath shape;
                shape.addRoundedRect(cell.adjusted(inset, inset, -inset, -inset), inset * 1.5, inset * 1.5);
                painter.fillPath(shape, colour);
            }
        }
    }
    const double lot = spacing(Levels[0].metres);
    // At z 15 a 250 m lot is about 52 px, so houses appear; at z 14 it is about 26 px and they
    // don't.
    if (lot * scale >= 48) {
        painter.setPen(QPen(HouseEdge, 1));
        painter.setBrush(House);
        for (qint64 i = qint64(std::floor(u0 / lot)); i * lot < u0 + span; ++i) {
            for (qint64 j = qint64(std::floor(v0 / lot)); j * lot < v0 + span; ++j) {
                // Four lots make a block, so this is i/4 rounded down. The 1e-9 keeps a product
                // that floating point puts just under a whole number from landing in the block
                // before.
                const qint64 bi = qint64(std::floor(i * lot / block + 1e-9));
                const qint64 bj = qint64(std::floor(j * lot / block + 1e-9));
                const quint32 parent = cellHash(bi, bj, 1);
                // Uses the same hash and salt as the block pass, so no house is drawn in a park or
                // pond.
                if (parent % 11 == 0 || parent % 29 == 3)
                    continue;
                const quint32 h = cellHash(i, j, 2);
                const QRectF cell(px(i * lot), py(j * lot), lot * scale, lot * scale);
                const double m = cell.width() * 0.12;
                const QRectF inner = cell.adjusted(m, m, -m, -m);
                const double gap = inner.width() * 0.08;
                const double half = (inner.width() - gap) / 2;
                // The lot is split into 2 × 2 places; place k uses bit field k of h to decide
                // whether it stays empty.
                for (int k = 0; k < 4; ++k) {
                    if ((h >> k) % 5 == 0)
                        continue; // an empty lot
                    // Each side is 70% to 100% of half, in four steps taken from two-bit fields of
                    // h.
                    const QRectF house(inner.left() + (k % 2) * (half + gap), inner.top() + (k / 2) * (half + gap),
                                       half * (0.7 + 0.3 * ((h >> (k + 4)) % 4) / 3.0),
                                       half * (0.7 + 0.3 * ((h >> (k + 8)) % 4) / 3.0));
                    painter.drawRect(house);
                }
            }
        }
    }

    // The remaining levels come after parks and houses, so those streets run over them.
    for (size_t i = 1; i < std::size(Levels); ++i)
        drawStreets(Levels[i]);

    painter.setPen(QPen(Label, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The label is drawn last, 6 px from the left and 16 px above the bottom edge.
    drawText(painter, QPointF(6, Size - 16), QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
    // Painting must end before the image is encoded.
    painter.end();
    return pngBytes(image);
}

} // namespace MapTiles

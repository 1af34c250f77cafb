// Draws the app's own icons (home tiles, drawer entries, bar buttons, the app logo) as PNG files.
// The PNGs are kept in Resources/images; run this again after changing a drawing:
//     cmake --build build --target draw_icons && build/tools/draw_icons Resources/images
// Everything is drawn at twice the size it is shown at, for sharp edges on a 2x tablet screen.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Glyph = std::function<void(QPainter &)>;

// Round caps and joins give every stroke rounded ends and corners; all glyphs but the handset and
// the unticked box draw with this pen.
QPen whitePen(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A tile: a rounded square in the tile's colour, lit from the top, with a white glyph.
QImage tile(const QColor &color, const Glyph &glyph)
{
    // 168 pixels is an 84-point tile at twice size.
    QImage image(168, 168, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The square leaves 10 pixels each side and 12 above but only 8 below, the room the shadow
    // spreads into.
    const QRectF square(10, 12, 148, 148);
    // A soft shadow under the square.
    for (int i = 6; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 6));
        // Six rounded rectangles of alpha 6 are stacked; layer i grows i/2 to each side and shifts
        // down, e.g. i = 6 adds 3 each side and moves 4 to 5 pixels down, so the shadow is darkest
        // where all six overlap and fades outward.
        p.drawRoundedRect(square.adjusted(-i / 2.0, i / 2.0 + 1, i / 2.0, i / 2.0 + 2), 34 + i / 2.0, 34 + i / 2.0);
    }
    // The gradient runs top to bottom, from the colour 22% lighter down to the colour itself.
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, color.lighter(122));
    fill.setColorAt(1, color);
    p.setBrush(fill);
    // The pen is still NoPen from the shadow loop, so the square has no outline.
    p.drawRoundedRect(square, 34, 34);
    // Moving glyphs 2 pixels down brings them toward the square's centre at (84, 86).
    p.translate(0, 2);
    glyph(p);
    return image;
}

// A small round mark at the lower right of a tile's glyph, cut out of the glyph.
void mark(QPainter &p, const QColor &color, const Glyph &inner)
{
    // The mark is placed in glyph coordinates, so after the tile's shift its centre lands at (112,
    // 116) in the image.
    const QPointF centre(112, 114);
    p.setPen(whitePen(6));
    p.setBrush(color);
    // The white 6-pixel ring and the tile-coloured fill cover the glyph beneath, which makes the
    // mark look cut out of it.
    p.drawEllipse(centre, 24, 24);
    p.save();
    // Inner glyphs are drawn around the origin, e.g. plus from -11 to 11; save and restore keep
    // this shift and the inner glyph's pen from leaking into later drawing.
    p.translate(centre);
    inner(p);
    p.restore();
}

void document(QPainter &p)
{
    QPainterPath path;
    // The path cuts the top right corner from (96, 42) to (116, 62), a 20-pixel fold.
    path.moveTo(52, 42);
    path.lineTo(96, 42);
    path.lineTo(116, 62);
    path.lineTo(116, 128);
    path.lineTo(52, 128);
    path.closeSubpath();
    p.setPen(whitePen(8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The fold's inner edge is stroked separately from the outline.
    p.drawPolyline(QPolygonF({QPointF(96, 42), QPointF(96, 62), QPointF(116, 62)}));
    p.drawLine(QPointF(66, 78), QPointF(100, 78));
    p.drawLine(QPointF(66, 96), QPointF(88, 96));
}

void clipboard(QPainter &p)
{
    p.setPen(whitePen(8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(48, 46, 72, 86), 10, 10);
    p.setBrush(Qt::white);
    // The filled clip, y 36 to 54, overlaps the board's top edge at 46.
    p.drawRoundedRect(QRectF(68, 36, 32, 18), 6, 6);
}

void magnifier(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    // The handle starts at (4, 4), about 9.9 from the lens centre, just beyond its radius of 9.
    p.drawEllipse(QPointF(-3, -3), 9, 9);
    p.drawLine(QPointF(4, 4), QPointF(11, 11));
}

void plus(QPainter &p)
{
    p.setPen(whitePen(6));
    p.drawLine(QPointF(-11, 0), QPointF(11, 0));
    p.drawLine(QPointF(0, -11), QPointF(0, 11));
}

// A curved arrow pointing back (left).
void returnArrow(QPainter &p)
{
    p.setPen(whitePen(5));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(-9, -5);
    path.lineTo(4, -5);
    // The curve bends right around x 14 and comes back at (4, 11), so the arrow's tail runs under
    // its start.
    path.cubicTo(14, -5, 14, 11, 4, 11);
    path.lineTo(-4, 11);
    p.drawPath(path);
    // The head's tip at (-10, -5) sits one unit left of where the path starts.
    p.drawPolyline(QPolygonF({QPointF(-3, -12), QPointF(-10, -5), QPointF(-3, 2)}));
}

void check(QPainter &p)
{
    p.setPen(whitePen(6));
    p.drawPolyline(QPolygonF({QPointF(-11, 0), QPointF(-3, 8), QPointF(11, -7)}));
}

void storefront(QPainter &p)
{
    p.setPen(whitePen(8));
    p.setBrush(Qt::NoBrush);
    // Awning with three scallops.
    QPainterPath awning;
    awning.moveTo(44, 66);
    awning.lineTo(54, 40);
    awning.lineTo(114, 40);
    awning.lineTo(124, 66);
    // Each arc starts at its rectangle's right middle, e.g. i = 0 uses (104, 56, 20, 20) and
    // starts at (124, 66), exactly where the line ended; a sweep of -180 runs clockwise under the
    // centre, so each scallop hangs down to y 76 and ends where the next starts, the last ending
    // at (44, 66).
    for (int i = 0; i < 4; ++i) {
        const qreal right = 124 - i * 20;
        awning.arcTo(QRectF(right - 20, 56, 20, 20), 0, -180);
    }
    p.drawPath(awning);
    // The walls begin at y 80, below the scallops' lowest point of 76.
    p.drawPolyline(QPolygonF({QPointF(52, 80), QPointF(52, 128), QPointF(116, 128), QPointF(116, 80)}));
    p.drawPolyline(QPolygonF({QPointF(62, 128), QPointF(62, 100), QPointF(80, 100), QPointF(80, 128)}));
}

void stopwatch(QPainter &p)
{
    p.setPen(whitePen(8));
    p.setBrush(Qt::NoBrush);
    // The face spans y 54 to 130; the crown's stem runs from 44 to 52 to meet it.
    p.drawEllipse(QPointF(84, 92), 38, 38);
    p.drawLine(QPointF(84, 92), QPointF(84, 66));
    p.drawLine(QPointF(84, 92), QPointF(102, 104));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(74, 36, 20, 8), 3, 3);
    p.drawLine(QPointF(84, 44), QPointF(84, 52));
}

void terminal(QPainter &p)
{
    p.setPen(whitePen(8));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(56, 36, 56, 96), 12, 12);
    p.setBrush(Qt::white);
    // With no pen, the screen and keys are fills only; keys sit at x 72, 84, 96 and y 88, 100,
    // 112.
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(66, 48, 36, 24), 4, 4);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(72 + col * 12, 88 + row * 12), 4, 4);
    // The card going in at the top.
    p.setPen(whitePen(6));
    // The slot line lies at y 26, 10 above the body's top.
    p.drawLine(QPointF(66, 26), QPointF(102, 26));
}

// A telephone handset, white, filling a 24 x 24 square: earpiece at the top left, mouthpiece at
// the bottom right, the handle bending between them.
void handset(QPainter &p)
{
    QPainterPath path;
    path.moveTo(4.5, 3);
    path.lineTo(8.5, 3);
    path.lineTo(9.8, 7.8);
    path.lineTo(7.3, 9.6);
    path.quadTo(9.5, 14.5, 14.4, 16.7);
    path.lineTo(16.2, 14.2);
    path.lineTo(21, 15.5);
    path.lineTo(21, 19.5);
    path.quadTo(21, 21, 19.5, 21);
    path.cubicTo(10, 21, 3, 14, 3, 4.5);
    path.quadTo(3, 3, 4.5, 3);
    path.closeSubpath();
    // The thin stroke over the filled shape widens it by 0.4 units each side.
    p.setPen(QPen(Qt::white, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// The call button beside a phone number: a round green button with the handset.
QImage callButton(const QColor &color)
{
    QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The 64-pixel circle leaves a 4-pixel margin in the 72-pixel image.
    p.drawEllipse(QRectF(4, 4, 64, 64));
    // Scaling 24 units by 34/24 makes the handset 34 pixels; starting at 19 centres it, since 19 +
    // 17 = 36.
    p.translate(36 - 17, 36 - 17);
    p.scale(34 / 24.0, 34 / 24.0);
    handset(p);
    return image;
}

// Drawer and bar glyphs: white strokes on a transparent 44 x 44 square.
QImage small(const Glyph &glyph, int size = 44)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Glyph coordinates stay on a 44 grid whatever the size; at the default of 44 the factor is 1.
    p.scale(size / 44.0, size / 44.0);
    glyph(p);
    return image;
}

// A check box as forms show it, 25 points square: a rounded square, filled in the bar blue with a
// white tick when ticked, a grey outline when not.
QImage checkBox(bool ticked)
{
    // 50 pixels is the 25-point box at twice size.
    QImage image(50, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(5, 5, 40, 40);
    if (ticked) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(82, 123, 201));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(whitePen(5));
        p.drawPolyline(QPolygonF({QPointF(14, 25), QPointF(22, 33), QPointF(36, 17)}));
    } else {
        p.setPen(QPen(QColor(190, 190, 190), 3));
        p.setBrush(Qt::white);
        // Insetting by 1.5, half the 3-pixel pen, keeps the outline inside the 5 to 45 box.
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    }
    return image;
}

bool save(const QImage &image, const QString &dir, const QString &name)
{
    const QString path = QDir(dir).absoluteFilePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        // A failed write is reported and returns false; main goes on with the remaining icons.
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // This must come before QGuiApplication is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count is checked after the application is built because QGuiApplication removes the Qt
    // arguments it recognises from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icons <output folder>\n");
        // Exit code 2 means wrong usage; 1 means a file could not be written.
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath's result is not checked; a folder that cannot be made shows up as save errors.
    QDir().mkpath(out);

    // The same blue fills the ticked check box and the scan button.
    const QColor blue(82, 123, 201);
    const QColor teal(38, 150, 140);
    const QColor indigo(94, 92, 190);
    const QColor amber(232, 130, 30);
    const QColor green(60, 160, 90);
    const QColor cyan(20, 140, 180);
    const QColor red(218, 80, 60);
    const QColor purple(130, 90, 190);

    // Results are combined with &= so one failed save does not stop the rest.
    bool ok = true;
    ok &= save(tile(blue, [&](QPainter &p) { document(p); mark(p, blue, plus); }), out, QStringLiteral("home_treatyCollect"));
    ok &= save(tile(teal, [&](QPainter &p) { storefront(p); mark(p, teal, magnifier); }), out, QStringLiteral("home_merchantSearch"));
    ok &= save(tile(indigo, [&](QPainter &p) { stopwatch(p); }), out, QStringLiteral("home_scheduleSearch"));
    ok &= save(tile(amber, [&](QPainter &p) { document(p); mark(p, amber, returnArrow); }), out, QStringLiteral("home_treatyReturn"));
    ok &= save(tile(cyan, [&](QPainter &p) { clipboard(p); mark(p, cyan, magnifier); }), out, QStringLiteral("home_taskSearch"));
    ok &= save(tile(purple, [&](QPainter &p) { terminal(p); }), out, QStringLiteral("home_tmsUpdate"));
    ok &= save(tile(green, [&](QPainter &p) { clipboard(p); mark(p, green, check); }), out, QStringLiteral("home_myTask"));
    ok &= save(tile(red, [&](QPainter &p) { clipboard(p); mark(p, red, returnArrow); }), out, QStringLiteral("home_taskReturn"));

    // The app's logo: the terminal on the bar blue.
    QImage logo = tile(blue, [](QPainter &p) { terminal(p); }).scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The 168-pixel tile is smoothly enlarged to 240.
    ok &= save(logo, out, QStringLiteral("app_logo"));

    ok &= save(small([](QPainter &p) {
        // Three bars at y 12, 22 and 32 across x 9 to 35.
        p.setPen(whitePen(3));
        for (int y : {12, 22, 32})
            p.drawLine(QPointF(9, y), QPointF(35, y));
    }), out, QStringLiteral("nav_menu"));
    ok &= save(small([](QPainter &p) {
        p.setPen(whitePen(3));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: start 120 and span 300 leave a 60-degree gap
        // centred at the top, where the line from y 6 to 21 stands.
        p.drawArc(QRectF(9, 10, 26, 26), 120 * 16, 300 * 16);
        p.drawLine(QPointF(22, 6), QPointF(22, 21));
    }), out, QStringLiteral("nav_logout"));
    ok &= save(small([](QPainter &p) {
        p.setPen(whitePen(3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 20, 24, 17), 3, 3);
        // The shackle is the top half of its rectangle; the short legs at x 14 and 30 reach down
        // to the body's top at y 20.
        p.drawArc(QRectF(14, 7, 16, 22), 0, 180 * 16);
        p.drawLine(QPointF(14, 18), QPointF(14, 21));
        p.drawLine(QPointF(30, 18), QPointF(30, 21));
        p.drawLine(QPointF(22, 26), QPointF(22, 31));
    }), out, QStringLiteral("drawer_password"));
    ok &= save(small([](QPainter &p) {
        p.setPen(whitePen(3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(22, 22), 15, 15);
        p.drawLine(QPointF(22, 20), QPointF(22, 30));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(22, 14), 2.2, 2.2);
    }), out, QStringLiteral("drawer_edition"));
    ok &= save(small([](QPainter &p) {
        p.setPen(whitePen(2.5));
        // The stroke runs through the dot centres of a 3 x 3 grid at 10, 22 and 34.
        p.drawPolyline(QPolygonF({QPointF(10, 10), QPointF(22, 10), QPointF(22, 22), QPointF(34, 34)}));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QPointF(10 + col * 12, 10 + row * 12), 3.2, 3.2);
    }), out, QStringLiteral("drawer_gesture"));
    ok &= save(small([](QPainter &p) {
        p.setPen(whitePen(3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(22, 15), 7, 7);
        // Only the top half of the ellipse is drawn, as shoulders under the head.
        p.drawArc(QRectF(9, 26, 26, 24), 0, 180 * 16);
    }), out, QStringLiteral("drawer_me"));
    ok &= save(small([](QPainter &p) {
        // A QR-code sign: three finder squares and a few modules.
        p.setPen(whitePen(2.5));
        p.setBrush(Qt::NoBrush);
        // Three 10-pixel outlined squares at three corners, as a code's finder marks.
        for (const QPointF &at : {QPointF(8, 8), QPointF(26, 8), QPointF(8, 26)})
            p.drawRect(QRectF(at, QSizeF(10, 10)));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const QPointF &at : {QPointF(26, 26), QPointF(32, 32), QPointF(26, 32), QPointF(32, 22)})
            p.drawRect(QRectF(at, QSizeF(5, 5)));
    }), out, QStringLiteral("drawer_qrcode"));
    ok &= save(callButton(green), out, QStringLiteral("call_phone_normal"));
    // The pressed state is the same button, darker(130).
    ok &= save(callButton(green.darker(130)), out, QStringLiteral("call_phone_selected"));
    // The scan button beside a serial number: the bars of a barcode in the corners of a viewfinder,
    // white on the bar blue, drawn for a square of about 60 points.
    {
        QImage scan(120, 120, QImage::Format_ARGB32_Premultiplied);
        scan.fill(Qt::transparent);
        QPainter p(&scan);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(2, 2, 116, 116), 14, 14);
        p.setPen(whitePen(6));
        for (const QPointF &corner : {QPointF(24, 24), QPointF(96, 24), QPointF(96, 96), QPointF(24, 96)}) {
            // Each corner's strokes point inward, e.g. (24, 24) gets +14 on both axes, (96, 96)
            // gets -14.
            const qreal dx = corner.x() < 60 ? 14 : -14;
            const qreal dy = corner.y() < 60 ? 14 : -14;
            p.drawLine(corner, corner + QPointF(dx, 0));
            p.drawLine(corner, corner + QPointF(0, dy));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Each pair is an x and a width; every bar is 44 tall from y 38, and together they span x
        // 34 to 85.
        const qreal bars[][2] = {{34, 4}, {41, 2}, {46, 6}, {55, 2}, {60, 4}, {67, 2}, {72, 6}, {81, 4}};
        for (const auto &bar : bars)
            p.drawRect(QRectF(bar[0], 38, bar[1], 44));
        // The painter is still in scope in this block, so it is ended before the image is saved.
        p.end();
        ok &= save(scan, out, QStringLiteral("barcode_scan"));
    }
    ok &= save(checkBox(true), out, QStringLiteral("checkbox_selected"));
    ok &= save(checkBox(false), out, QStringLiteral("checkbox_unselected"));
    // The exit code is 0 only when every save succeeded.
    return ok ? 0 : 1;
}

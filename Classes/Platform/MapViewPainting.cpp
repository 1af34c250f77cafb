// MapView: the tiles and the drawing of a frame.
#include "MapView.h"

#include "MapTileLoader.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using MapGeometry::TileId;
using MapGeometry::TileSize;
using MapGeometry::worldPoint;
using MapGeometry::worldSize;

namespace {

// Tiles are asked up to this level; deeper zooms enlarge them.
constexpr int TileMaximumZoom = 19;
// How many coarser levels a missing tile is looked for in memory; four levels up, one parent tile
// covers 16 by 16 of the missing tile's level.
constexpr int ParentLevelsTried = 4;
// Views pictured again per frame, at most.
constexpr int PictureBudgetMs = 6;
// The colour of the built-in position mark and its accuracy circle.
const QColor UserBlue(0, 122, 255);

} // namespace

// ---- Tiles -------------------------------------------------------------------------------------

namespace {

// The tile layout of one frame: which level, how large on screen, where, and which indices are in
// view.
struct TileGrid
{
    int z = 0;
    // A tile's size on screen: TileSize scaled by 2^(zoom - z).
    double tileSize = TileSize; // on screen, in points
    QPointF origin; // where the world's top-left corner lies on screen
    // With x1 below x0 or y1 below y0 the tile loops run zero times.
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // the tiles in view, inclusive

    // Each edge comes from its own index rather than left plus size, so a tile's right edge is
    // exactly its neighbour's left.
    QRectF rectOf(int x, int y) const
    {
        // Edges rounded alike on both sides of a seam, so tiles neither overlap nor leave a gap.
        const double l = std::round(origin.x() + x * tileSize), r = std::round(origin.x() + (x + 1) * tileSize);
        const double t = std::round(origin.y() + y * tileSize), b = std::round(origin.y() + (y + 1) * tileSize);
        return QRectF(l, t, r - l, b - t);
    }
};

TileGrid tileGrid(const QSize &view, const QPointF &center, double zoom)
{
    TileGrid g;
    // The level is the zoom rounded to nearest and bounded to 0 through 19: at 12.4 level 12 tiles
    // are drawn 2^0.4 ≈ 1.32 times, at 12.6 level 13 tiles 2^-0.4 ≈ 0.76 times.
    g.z = qBound(0, int(std::lround(zoom)), TileMaximumZoom);
    g.tileSize = TileSize * std::exp2(zoom - g.z);
    // The screen point of the world's top-left corner, such that the widget's middle shows
    // m_center.
    g.origin = QPointF(view.width() / 2.0, view.height() / 2.0) - center * worldSize(zoom);
    const int n = 1 << g.z;
    // Indices come from the screen edges and are bounded to 0 through 2^z - 1, so no tile outside
    // the world is asked; a map panned past the world's edge can leave the range empty.
    g.x0 = std::max(0, int(std::floor(-g.origin.x() / g.tileSize)));
    g.x1 = std::min(n - 1, int(std::floor((view.width() - g.origin.x()) / g.tileSize)));
    g.y0 = std::max(0, int(std::floor(-g.origin.y() / g.tileSize)));
    g.y1 = std::min(n - 1, int(std::floor((view.height() - g.origin.y()) / g.tileSize)));
    return g;
}

// The tiles in view, those nearest the middle first.
QList<TileId> tilesWanted(const TileGrid &g, const QSize &view)
{
    QList<std::pair<double, TileId>> order;
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    for (int y = g.y0; y <= g.y1; ++y)
        for (int x = g.x0; x <= g.x1; ++x) {
            const QPointF d = g.rectOf(x, y).center() - middle;
            // The squared distance is enough to order by.
            order.append({d.x() * d.x() + d.y() * d.y(), TileId{g.z, x, y}});
        }
    // The list is sorted by distance, so it is handed to the loader nearest the middle first.
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TileId> out;
    out.reserve(order.size());
    for (const auto &item : order)
        out << item.second;
    return out;
}

} // namespace

bool MapView::hasTileSource() const
{
    return m_tiles->isUsable();
}

int MapView::tileFetchCount() const
{
    return m_tiles->fetchCount();
}

bool MapView::tilesSettled() const
{
    // Without a usable tile source no tile will come, so the map counts as settled.
    if (!m_tiles->isUsable())
        return true;
    const TileGrid g = tileGrid(size(), m_center, m_zoom);
    for (int y = g.y0; y <= g.y1; ++y)
        for (int x = g.x0; x <= g.x1; ++x) {
            // A failed tile settles as a ready one does; any other state is still on its way.
            const MapTileLoader::State state = m_tiles->state({g.z, x, y});
            if (state != MapTileLoader::State::Ready && state != MapTileLoader::State::Failed)
                return false;
        }
    return true;
}

void MapView::drawTiles(QPainter &painter)
{
    const QRect area = rect();
    if (!m_tiles->isUsable()) {
        drawGrid(painter, area);
        return;
    }
    const TileGrid g = tileGrid(size(), m_center, m_zoom);
    // The loader is told every frame which tiles this camera needs.
    m_tiles->want(tilesWanted(g, size()));

    // The grid shows wherever no tile lands: outside the world, and under tiles not here yet.
    const QRectF world(g.origin, QSizeF(worldSize(m_zoom), worldSize(m_zoom)));
    // When the world does not cover the widget (zoomed far out, or panned past an edge), the grid
    // is laid over the whole area first with tiles drawn on top; otherwise it is drawn only under
    // missing tiles below.
    if (!world.contains(QRectF(area)))
        drawGrid(painter, area);

    // Smooth scaling only when tiles are scaled and m_moving is not set, so frames stay fast while
    // the map moves.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_moving && g.tileSize != TileSize);
    for (int y = g.y0; y <= g.y1; ++y) {
        for (int x = g.x0; x <= g.x1; ++x) {
            const QRectF target = g.rectOf(x, y);
            const QPixmap pixmap = m_tiles->tile({g.z, x, y});
            if (!pixmap.isNull()) {
                // A tile of exactly its target size at ratio 1 is blitted without scaling.
                if (target.size() == pixmap.size() && pixmap.devicePixelRatio() == 1)
                    painter.drawPixmap(target.topLeft(), pixmap);
                else
                    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
                continue;
            }
            // A coarser tile already in memory stands in, enlarged, until this one comes.
            TileId parent{g.z, x, y};
            bool drawn = false;
            // Up to four levels are walked, stopping at the first parent in memory or at level 0.
            for (int level = 1; level <= ParentLevelsTried && parent.z > 0 && !drawn; ++level) {
                parent = parent.parent();
                const QPixmap coarse = m_tiles->tile(parent);
                if (coarse.isNull())
                    continue;
                // part is this tile's share of the parent, its width over 2^level: for a 256-pixel
                // parent two levels up, 64 pixels, and tile x 13 under parent x 3 starts at (13 -
                // 12) * 64 = 64.
                const double part = double(coarse.width()) / (1 << level);
                const QRectF source((x - (parent.x << level)) * part, (y - (parent.y << level)) * part, part, part);
                painter.drawPixmap(target, coarse, source);
                drawn = true;
            }
            // A grid under the missing tile is needed only when the whole area was not gridded
            // above.
            if (!drawn && world.contains(QRectF(area)))
                drawGrid(painter, target.toAlignedRect());
        }
    }
}

void MapView::drawGrid(QPainter &painter, const QRect &area) const
{
    painter.fillRect(area, GridBackground);
    // Lines at quarter tiles of the world, so that the grid moves and scales with the map.
    const double step = TileSize * std::exp2(m_zoom - std::round(m_zoom)) / 4;
    const QPointF origin = viewCenter() - m_center * worldSize(m_zoom);
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(GridLine, 1));
    // The first line at or past the area's left sits a whole number of steps from the world's
    // corner, so lines stay fixed to the ground.
    const double firstX = origin.x() + std::ceil((area.left() - origin.x()) / step) * step;
    // Lines are floored to whole pixels with antialiasing off, so they stay one pixel sharp.
    for (double x = firstX; x <= area.right() + 1; x += step)
        painter.drawLine(QPointF(std::floor(x), area.top()), QPointF(std::floor(x), area.bottom() + 1));
    const double firstY = origin.y() + std::ceil((area.top() - origin.y()) / step) * step;
    for (double y = firstY; y <= area.bottom() + 1; y += step)
        painter.drawLine(QPointF(area.left(), std::floor(y)), QPointF(area.right() + 1, std::floor(y)));
    painter.restore();
}

// ---- Painting ----------------------------------------------------------------------------------

void MapView::paintEvent(QPaintEvent *)
{
    // Layout comes first, so entry points and views are current before anything is drawn.
    layoutAnnotations();
    QPainter painter(this);
    drawTiles(painter);

    const qreal ratio = devicePixelRatioF();
    const QRectF visible = QRectF(rect());
    // Views are pictured again within a budget per frame; those left over show a frame or two
    // later, so that a zoom that brings hundreds of pins into view does not stall one frame.
    QElapsedTimer budget;
    budget.start();
    bool deferred = false;
    // Views wholly off screen are skipped; always bypasses the picture budget.
    auto drawView = [&](const Entry &entry, bool always = false) {
        AnnotationView *view = entry.view;
        const QRectF box = viewRect(entry);
        if (!box.intersects(visible))
            return;
        // Only views that need a new picture count against the budget; cached pictures are drawn
        // regardless.
        if (!always && view->needsPicture() && budget.elapsed() >= PictureBudgetMs) {
            deferred = true;
            return;
        }
        const QImage picture = view->picture(ratio);
        if (picture.isNull())
            return;
        // Whole device pixels: a picture drawn between them would blur.
        const QPointF at = box.topLeft() + view->pictureOrigin();
        // Rounding happens in device pixels: at ratio 2, x 10.3 becomes round(20.6) / 2 = 10.5.
        painter.drawImage(QPointF(std::round(at.x() * ratio) / ratio, std::round(at.y() * ratio) / ratio), picture);
    };
    const Entry *selected = nullptr;
    for (const auto &entry : m_entries) {
        if (!entry->view)
            continue;
        // The selected annotation is held back and drawn last, above other pins and the user's
        // position.
        if (entry->annotation == m_selected) {
            selected = entry.get();
            continue;
        }
        drawView(*entry);
    }
    // The position shows only when enabled and known, through the delegate's view if one exists,
    // else the built-in mark.
    if (m_showsUserLocation && m_userLocation->isKnown()) {
        if (m_userEntry->view)
            drawView(*m_userEntry);
        else
            drawUserLocation(painter);
    }
    if (selected) {
        // The selected view ignores the budget, so it never drops out for a frame.
        drawView(*selected, true);
        if (selected->view->canShowCallout())
            drawCallout(painter, *selected);
    }
    if (m_showsScale)
        drawScaleBar(painter);
    // A queued update after this paint lets deferred views get pictured in the next frame.
    if (deferred)
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void MapView::drawUserLocation(QPainter &painter) const
{
    const QPointF at = m_userEntry->point;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QGeoPositionInfo &info = m_userLocation->m_location;
    // The accuracy in metres becomes points at the user's latitude; the circle is drawn only past
    // 12 points, when it reaches beyond the mark's 10-point shadow.
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        const double radius = info.attribute(QGeoPositionInfo::HorizontalAccuracy)
            / MapGeometry::metresPerPoint(info.coordinate().latitude(), m_zoom);
        if (radius > 12) {
            QColor fill = UserBlue;
            fill.setAlpha(36);
            QColor edge = UserBlue;
            edge.setAlpha(90);
            painter.setPen(QPen(edge, 1));
            painter.setBrush(fill);
            painter.drawEllipse(at, radius, radius);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    // A shadow one point down, a white ring, then the blue dot.
    painter.drawEllipse(at + QPointF(0, 1), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 9, 9);
    painter.setBrush(UserBlue);
    painter.drawEllipse(at, 6.5, 6.5);
    painter.restore();
}

void MapView::drawCallout(QPainter &painter, const Entry &entry) const
{
    const QString title = entry.annotation->title();
    if (title.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const QRectF text = painter.fontMetrics().boundingRect(title);
    const QRectF box = viewRect(entry);
    // The bubble is centred over the view with 10 points of padding each side; its bottom lies 10
    // points above the view's top, and the 8-point pointer ends 2 points above it.
    const QRectF bubble(box.center().x() - text.width() / 2 - 10, box.top() - text.height() - 24,
                        text.width() + 20, text.height() + 14);
    QPainterPath path;
    path.addRoundedRect(bubble, 8, 8);
    QPainterPath pointer;
    pointer.moveTo(bubble.center().x() - 7, bubble.bottom());
    pointer.lineTo(bubble.center().x(), bubble.bottom() + 8);
    pointer.lineTo(bubble.center().x() + 7, bubble.bottom());
    // The pointer is united with the bubble so the outline has no line between them.
    path = path.united(pointer);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(bubble, Qt::AlignCenter, title);
    painter.restore();
}

void MapView::drawScaleBar(QPainter &painter)
{
    const double metres = scaleMetres();
    // The bar's length in points is the scale distance over metres per point at the centre.
    const double length = metres / metresPerPoint();
    const QString text = scaleText();
    const qreal ratio = devicePixelRatioF();
    // The label with its halo is drawn once per text: outlining text is slow, and the text
    // changes only with the zoom.
    if (m_scaleLabelText != text || m_scaleLabel.devicePixelRatio() != ratio) {
        QFont font = this->font();
        font.setPixelSize(11);
        QPainterPath label;
        label.addText(QPointF(2, 11), font, text);
        // The size is padded so the 3-point halo is not clipped.
        const QSize size = label.boundingRect().adjusted(-2, -2, 4, 4).toAlignedRect().size() + QSize(4, 4);
        // The image is sized in device pixels with its ratio set, so it draws at its size in
        // points without blurring.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A wide white stroke is drawn first, then the dark fill over it, leaving a halo round the
        // text.
        p.setPen(QPen(QColor(255, 255, 255, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(label);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 50, 50));
        p.drawPath(label);
        p.end();
        m_scaleLabel = image;
        m_scaleLabelText = text;
    }
    const QPointF o = m_scaleOrigin;
    painter.save();
    painter.drawImage(o, m_scaleLabel);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // The bar is a bracket: ticks at both ends from 13 to 18 below the origin, joined along the
    // bottom.
    bar.moveTo(o + QPointF(0, 13));
    bar.lineTo(o + QPointF(0, 18));
    bar.lineTo(o + QPointF(length, 18));
    bar.lineTo(o + QPointF(length, 13));
    painter.setBrush(Qt::NoBrush);
    // A 4-point white stroke under a 1.5-point dark one keeps the bar readable on any ground.
    painter.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(bar);
    painter.setPen(QPen(QColor(50, 50, 50), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(bar);
    painter.restore();
}


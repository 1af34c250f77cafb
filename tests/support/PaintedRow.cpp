/*
 * Captures what an item delegate paints for one row by giving it a painter on an off-screen device
 * whose engine records instead of drawing. paint() builds the style option the way a view would,
 * opens a QPainter on a Recorder sized to the viewport, and lets the delegate paint.
 * RecordingEngine appends each text item and pixmap, with its rectangle mapped through the current
 * transform, to the Painting the caller gets back. textIn and imagesIn then pick pieces by whether
 * their centre falls in a rectangle.
 */
#include "PaintedRow.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTextItem>

namespace {

// A paint engine that paints nothing and keeps the texts and images it is given.
class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(PaintedRow::Painting *out) : QPaintEngine(AllFeatures), m_out(out) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Only the transform is tracked, so texts and images land in viewport coordinates even when
    // the delegate translates the painter.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }

    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        // Only the source rectangle of the pixmap is kept, copied out as an image.
        m_out->images.append({m_transform.mapRect(r), pm.copy(sr.toRect()).toImage()});
    }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        // The box is rebuilt from the baseline point: a baseline at y 20 with ascent 12 and
        // descent 4 gives a box from y 8 to y 24.
        const QRectF at(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        m_out->texts.append({m_transform.mapRect(at), ti.text()});
    }

    // Paths and polygons are dropped; only text and images are recorded.
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

private:
    PaintedRow::Painting *m_out;
    QTransform m_transform;
};

class Recorder : public QPaintDevice
{
public:
    Recorder(QSize size, PaintedRow::Painting *out) : m_size(size), m_engine(out) {}

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres follow the 96 dpi reported below: 960 pixels give 254 mm.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out a writable engine.
    mutable RecordingEngine m_engine;
};

} // namespace

namespace PaintedRow {

QString Painting::textIn(const QRect &area) const
{
    QString out;
    // A piece counts when the rounded centre of its box lies in area, so text straddling an edge
    // belongs to the side holding its centre.
    for (const Text &piece : texts)
        if (area.contains(piece.where.center().toPoint()))
            out += piece.text;
    return out;
}

QList<QImage> Painting::imagesIn(const QRect &area) const
{
    QList<QImage> out;
    for (const Image &piece : images)
        if (area.contains(piece.where.center().toPoint()))
            out << piece.image;
    return out;
}

Painting paint(QAbstractItemView *view, int row)
{
    Painting out;
    const QModelIndex index = view->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    // No features and no focus state, so the delegate paints a plain, unfocused row.
    option.features = QStyleOptionViewItem::None;
    option.state &= ~QStyle::State_HasFocus;
    option.widget = view;
    // The device matches the viewport, which is where visualRect places the row.
    Recorder device(view->viewport()->size(), &out);
    QPainter painter(&device);
    view->itemDelegateForIndex(index)->paint(&painter, option, index);
    // Ending the painter here runs the engine's end before the Painting is returned.
    painter.end();
    return out;
}

} // namespace PaintedRow

/*
 * Draws map annotation views into cached images, with an optional soft shadow. Each setter that
 * changes the look calls setNeedsDisplay, which marks the cached picture stale and emits
 * needsDisplay. picture() then renders the widget; when a shadow is set, it takes the alpha of
 * that rendering, shifts and blurs it with boxBlur, tints it with the shadow colour and draws the
 * body on top. The cache holds until the next setNeedsDisplay or a different device pixel ratio.
 * PinAnnotationView supplies the drawing: a red pin with a white dot, sized and given its shadow
 * in its constructor.
 */
#include "AnnotationView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come close to a Gaussian blur; the box width gives sigma. The mask is
// one byte per pixel, w × h, row after row.
void boxBlur(std::vector<uchar> &mask, int w, int h, int box)
{
    // Box widths under 2 leave the mask unchanged; a shadow radius of 0 gives sigma 0 and a box of
    // sqrt(1) = 1.
    if (box < 2)
        return;
    const int half = box / 2;
    // The window is always odd and centred: box 2 or 3 gives half 1 and width 3, and box 4 gives
    // width 5.
    const int width = 2 * half + 1;
    std::vector<uchar> line(size_t(std::max(w, h)));
    auto pass = [&](uchar *first, int length, int stride) {
        // The row or column is copied first, so the sums read unblurred values while the results
        // are written back in place.
        for (int k = 0; k < length; ++k)
            line[size_t(k)] = first[k * stride];
        int sum = 0;
        // The sum starts with the pixels from 0 to half. Pixels beyond either end count as zero,
        // yet the sum is still divided by the full width, so the edges fade out.
        for (int k = 0; k <= half && k < length; ++k)
            sum += line[size_t(k)];
        for (int k = 0; k < length; ++k) {
            first[k * stride] = uchar(sum / width);
            // To slide the window, the pixel leaving on the left is dropped and the one entering
            // on the right is added.
            const int out = k - half;
            const int in = k + half + 1;
            if (out >= 0)
                sum -= line[size_t(out)];
            if (in < length)
                sum += line[size_t(in)];
        }
    };
    // There are three rounds, each doing the rows and then the columns; a column steps by w
    // through the row-major mask.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(mask.data() + size_t(y) * size_t(w), w, 1);
        for (int x = 0; x < w; ++x)
            pass(mask.data() + x, h, w);
    }
}

} // namespace

AnnotationView::AnnotationView(const MapAnnotationPtr &annotation, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_annotation(annotation), m_reuseIdentifier(reuseIdentifier)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setAnnotation(const MapAnnotationPtr &annotation)
{
    m_annotation = annotation;
    setNeedsDisplay();
}

void AnnotationView::setSelected(bool selected, bool)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void AnnotationView::setCanShowCallout(bool canShowCallout)
{
    if (m_canShowCallout == canShowCallout)
        return;
    m_canShowCallout = canShowCallout;
    setNeedsDisplay();
}

void AnnotationView::setDragState(DragState state, bool)
{
    if (m_dragState == state)
        return;
    m_dragState = state;
    setNeedsDisplay();
}

void AnnotationView::setCenterOffset(const QPointF &offset)
{
    if (m_centerOffset == offset)
        return;
    m_centerOffset = offset;
    setNeedsDisplay();
}

void AnnotationView::setShadowColor(const QColor &color)
{
    if (m_shadowColor == color)
        return;
    m_shadowColor = color;
    setNeedsDisplay();
}

void AnnotationView::setShadowOpacity(qreal opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    // Adding 1 to both sides lets qFuzzyCompare match values at or near 0, which it cannot compare
    // against 0 directly.
    if (qFuzzyCompare(m_shadowOpacity + 1, opacity + 1))
        return;
    m_shadowOpacity = opacity;
    setNeedsDisplay();
}

void AnnotationView::setShadowOffset(const QPointF &offset)
{
    if (m_shadowOffset == offset)
        return;
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void AnnotationView::setShadowRadius(qreal radius)
{
    radius = qMax(0.0, radius);
    if (qFuzzyCompare(m_shadowRadius + 1, radius + 1))
        return;
    m_shadowRadius = radius;
    setNeedsDisplay();
}

void AnnotationView::setNeedsDisplay()
{
    m_pictureDirty = true;
    Q_EMIT needsDisplay();
}

QImage AnnotationView::picture(qreal devicePixelRatio)
{
    // Cache hit: the picture is still valid and was made for this device pixel ratio.
    if (!m_pictureDirty && m_pictureRatio == devicePixelRatio)
        return m_picture;
    const QSize box = size();
    if (box.isEmpty()) {
        m_picture = QImage();
        m_pictureOrigin = {};
    } else {
        QImage body(box * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        body.setDevicePixelRatio(devicePixelRatio);
        body.fill(Qt::transparent);
        // The view's own drawing sets its shadow, so the shadow is read after it.
        render(&body, QPoint(), QRegion(), QWidget::DrawChildren);
        // From here on in device pixels.
        body.setDevicePixelRatio(1);
        // With no visible shadow, the picture is the body alone at the view's own origin, with its
        // ratio restored.
        if (m_shadowOpacity <= 0 || m_shadowColor.alpha() == 0) {
            body.setDevicePixelRatio(devicePixelRatio);
            m_picture = body;
            m_pictureOrigin = {};
        } else {
            // Three boxes of the blur reach about 1.5 radius beyond the body.
            const int margin = int(std::ceil(m_shadowRadius * 1.5 + qMax(std::abs(m_shadowOffset.x()),
                                                                            std::abs(m_shadowOffset.y()))))
                + 1;
            // Example: for the pin, with radius 2 and offset (0, 1), margin = ceil(3 + 1) + 1 = 5,
            // so at ratio 1 the 28 × 40 view gets a 38 × 50 picture.
            const QSize outer = (box + QSize(2 * margin, 2 * margin)) * devicePixelRatio;
            const int w = outer.width();
            const int h = outer.height();
            // The body's coverage, moved by the shadow's offset, blurred.
            std::vector<uchar> mask(size_t(w) * size_t(h), 0);
            // The coverage lands margin plus the offset into the mask, 5 and 6 pixels for the pin
            // at ratio 1; any part moved outside the mask is dropped.
            const int dx = int(std::lround((margin + m_shadowOffset.x()) * devicePixelRatio));
            const int dy = int(std::lround((margin + m_shadowOffset.y()) * devicePixelRatio));
            for (int y = 0; y < body.height(); ++y) {
                const int ty = y + dy;
                if (ty < 0 || ty >= h)
                    continue;
                const auto *row = reinterpret_cast<const QRgb *>(body.constScanLine(y));
                uchar *target = mask.data() + size_t(ty) * size_t(w);
                for (int x = 0; x < body.width(); ++x) {
                    const int tx = x + dx;
                    if (tx >= 0 && tx < w)
                        target[tx] = uchar(qAlpha(row[x]));
                }
            }
            // The radius is read as twice sigma in logical pixels, and box = round(sqrt(4 sigma² +
            // 1)). Radius 2 at ratio 1 gives sigma 1 and box round(2.24) = 2, which is a 3-pixel
            // window.
            const double sigma = m_shadowRadius / 2.0 * devicePixelRatio;
            boxBlur(mask, w, h, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0))));

            QImage out(outer, QImage::Format_ARGB32_Premultiplied);
            // Opacity and the colour's own alpha fold into one 0 to 255 factor: opacity 0.35 with
            // an opaque colour gives 89.
            const int strength = int(std::lround(m_shadowOpacity * m_shadowColor.alphaF() * 255));
            const int red = m_shadowColor.red(), green = m_shadowColor.green(), blue = m_shadowColor.blue();
            for (int y = 0; y < h; ++y) {
                auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
                const uchar *source = mask.data() + size_t(y) * size_t(w);
                for (int x = 0; x < w; ++x) {
                    const int a = source[x] * strength / 255;
                    // The format is premultiplied, so each colour channel is scaled by a as well.
                    row[x] = qRgba(red * a / 255, green * a / 255, blue * a / 255, a);
                }
            }
            {
                QPainter p(&out);
                const int inset = int(std::lround(margin * devicePixelRatio));
                // The body is drawn 1:1 in device pixels over its shadow, since both images have
                // ratio 1 at this point.
                p.drawImage(QPoint(inset, inset), body);
            }
            out.setDevicePixelRatio(devicePixelRatio);
            m_picture = out;
            // The picture reaches margin logical pixels past each side of the view, so its
            // top-left is at (-margin, -margin) relative to the view.
            m_pictureOrigin = QPointF(-margin, -margin);
        }
    }
    m_pictureRatio = devicePixelRatio;
    m_pictureDirty = false;
    return m_picture;
}

// ---- PinAnnotationView -------------------------------------------------------------------------

PinAnnotationView::PinAnnotationView(const MapAnnotationPtr &annotation, QWidget *parent)
    : AnnotationView(annotation, ReuseIdentifier, parent)
{
    // The size is 28 × 40 logical pixels; the path in paintEvent stays inside it, with the tip at
    // y 39, and the -20 offset below is half the height.
    resize(28, 40);
    // The tip at the bottom marks the place.
    setCenterOffset(QPointF(0, -20));
    setCanShowCallout(true);
    // Each of these setters calls setNeedsDisplay, and the first picture() call renders with the
    // shadow.
    setShadowOpacity(0.35);
    setShadowOffset(QPointF(0, 1));
    setShadowRadius(2);
}

void PinAnnotationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A selected pin is drawn in a darker red.
    const QColor red = isSelected() ? QColor(200, 40, 40) : QColor(226, 60, 52);
    QPainterPath pin;
    // The outline runs from the tip at (14, 39) up the left side, over the top of a circle of
    // radius 11 centred at (14, 14), and down the right side back to the tip.
    pin.moveTo(14, 39);
    pin.cubicTo(10, 30, 3, 24, 3, 14);
    pin.arcTo(QRectF(3, 3, 22, 22), 180, -180);
    pin.cubicTo(25, 24, 18, 30, 14, 39);
    pin.closeSubpath();
    painter.setPen(QPen(red.darker(140), 1));
    painter.setBrush(red);
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white dot sits at the centre of the head's circle.
    painter.drawEllipse(QPointF(14, 14), 4, 4);
}

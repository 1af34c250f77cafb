#include "AnnotationView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come close to a Gaussian blur; the box width gives sigma.
void boxBlur(QImage &alpha, int box)
{
    if (box < 2)
        return;
    const int w = alpha.width();
    const int h = alpha.height();
    const int half = box / 2;
    std::vector<int> line(size_t(qMax(w, h)));
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int i = 0; i < count; ++i) {
            auto at = [&](int k) -> uchar & {
                return horizontal ? alpha.scanLine(i)[k] : alpha.scanLine(k)[i];
            };
            for (int k = 0; k < length; ++k)
                line[size_t(k)] = at(k);
            int sum = 0;
            for (int k = -half; k <= half; ++k)
                sum += (k >= 0 && k < length) ? line[size_t(k)] : 0;
            for (int k = 0; k < length; ++k) {
                at(k) = uchar(sum / (2 * half + 1));
                const int out = k - half;
                const int in = k + half + 1;
                sum -= (out >= 0) ? line[size_t(out)] : 0;
                sum += (in < length) ? line[size_t(in)] : 0;
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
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
        if (m_shadowOpacity <= 0 || m_shadowColor.alpha() == 0) {
            body.setDevicePixelRatio(devicePixelRatio);
            m_picture = body;
            m_pictureOrigin = {};
        } else {
            const int margin = int(std::ceil(m_shadowRadius * 2 + qMax(std::abs(m_shadowOffset.x()),
                                                                          std::abs(m_shadowOffset.y()))))
                + 1;
            const QSize outer = (box + QSize(2 * margin, 2 * margin)) * devicePixelRatio;
            QImage alpha(outer, QImage::Format_Alpha8);
            alpha.fill(0);
            {
                QPainter p(&alpha);
                p.drawImage(QPointF((margin + m_shadowOffset.x()) * devicePixelRatio,
                                    (margin + m_shadowOffset.y()) * devicePixelRatio),
                            body.convertToFormat(QImage::Format_Alpha8));
            }
            const double sigma = m_shadowRadius / 2.0 * devicePixelRatio;
            boxBlur(alpha, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0))));

            QImage shadow(outer, QImage::Format_ARGB32_Premultiplied);
            shadow.fill(m_shadowColor);
            {
                QPainter p(&shadow);
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                p.drawImage(0, 0, alpha);
            }
            QImage out(outer, QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            {
                QPainter p(&out);
                p.setOpacity(m_shadowOpacity);
                p.drawImage(0, 0, shadow);
                p.setOpacity(1);
                p.drawImage(QPointF(margin * devicePixelRatio, margin * devicePixelRatio), body);
            }
            out.setDevicePixelRatio(devicePixelRatio);
            m_picture = out;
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
    resize(28, 40);
    // The tip at the bottom marks the place.
    setCenterOffset(QPointF(0, -20));
    setCanShowCallout(true);
    setShadowOpacity(0.35);
    setShadowOffset(QPointF(0, 1));
    setShadowRadius(2);
}

void PinAnnotationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = isSelected() ? QColor(200, 40, 40) : QColor(226, 60, 52);
    QPainterPath pin;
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
    painter.drawEllipse(QPointF(14, 14), 4, 4);
}

/*
 * Draws a map pin as a rounded, dark, semi-transparent bubble with a downward pointer, and shows a
 * centred plain-text label holding the pin's name. The name comes from the annotation only when it
 * is a CustomPointAnnotaion. The constructor and setAnnotation both set the name, so a reused view
 * shows its new annotation's name. Selecting the view opens a confirmation alert. The alert's
 * answer returns through alertView, which posts the pin's task dictionary on the default
 * notification centre. getDrawPath builds the outline from three straight edges and four rounded
 * corners, each added by addArcToPoint, and drawInContext fills it.
 */
#include "CusAnnotationView.h"

#include "AlertView.h"
#include "CustomPointAnnotaion.h"
#include "NotificationCenter.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr int Width = 150;
// The 60 includes the pointer, so the bubble's body is 50 high and the pointer takes the last 10.
constexpr int Height = 60;
constexpr double CornerRadius = 6;
constexpr double PointerHalfWidth = 10;
constexpr double PointerHeight = 10;

QString nameOf(const MapAnnotationPtr &annotation)
{
    const auto *pin = dynamic_cast<const CustomPointAnnotaion *>(annotation.get());
    return pin ? pin->name() : QString();
}

// A corner rounded as drawing contexts round them: from the current point towards corner, then
// towards next, with an arc of radius tangent to both sides.
void addArcToPoint(QPainterPath &path, const QPointF &corner, const QPointF &next, double radius)
{
    const QPointF from = path.currentPosition();
    const QPointF a = from - corner;
    const QPointF b = next - corner;
    const double la = std::hypot(a.x(), a.y());
    const double lb = std::hypot(b.x(), b.y());
    // With a zero-length side or no radius there is no rounding to fit, so the corner is left
    // sharp.
    if (la == 0 || lb == 0 || radius <= 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF ua = a / la;
    const QPointF ub = b / lb;
    const double cosine = std::clamp(ua.x() * ub.x() + ua.y() * ub.y(), -1.0, 1.0);
    const double angle = std::acos(cosine); // between the two sides
    // At 0 or 180 degrees the sides are parallel: no circle can touch both, and tan(angle / 2)
    // would be 0 in the division below, so the corner becomes a plain line.
    if (angle < 1e-6 || std::abs(angle - M_PI) < 1e-6) {
        path.lineTo(corner);
        return;
    }
    // Distance from the corner to where the arc touches each side. For the bubble's lower-left
    // corner the sides meet at 90 degrees, so with radius 6 this gives 6 / tan(45°) = 6: start (6,
    // 50), end (0, 44), centre (6, 44).
    const double tangent = radius / std::tan(angle / 2);
    const QPointF start = corner + ua * tangent;
    const QPointF end = corner + ub * tangent;
    QPointF bisector = ua + ub;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(angle / 2));
    // Qt's angles run counter-clockwise with y up.
    const double startDeg = std::atan2(-(start.y() - centre.y()), start.x() - centre.x()) * 180 / M_PI;
    const double endDeg = std::atan2(-(end.y() - centre.y()), end.x() - centre.x()) * 180 / M_PI;
    // Keeps the shorter way round. In the lower-left example startDeg is -90 and endDeg is 180, a
    // raw sweep of 270; this turns it into -90, a quarter turn, instead of a three-quarter loop.
    double sweep = endDeg - startDeg;
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    path.lineTo(start);
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startDeg, sweep);
}

} // namespace

CusAnnotationView::CusAnnotationView(const MapAnnotationPtr &annotation, const QString &reuseIdentifier,
                                     QWidget *parent)
    : AnnotationView(annotation, reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("CusAnnotationView"));
    resize(Width, Height);
    setAutoFillBackground(false);

    // The label is created here with this view as parent. Its geometry leaves a 5-pixel margin on
    // each side of the 150-wide bubble and stays within the 50-high body above the pointer.
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setGeometry(5, 5, 140, 40);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // The name comes from annotation data, so it is shown as plain text and never read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setText(nameOf(annotation));
    m_nameLabel = label;
}

void CusAnnotationView::setNameLabel(QLabel *nameLabel)
{
    if (m_nameLabel == nameLabel)
        return;
    m_nameLabel = nameLabel;
    if (nameLabel && nameLabel->parentWidget() != this)
        nameLabel->setParent(this);
    setNeedsDisplay();
}

void CusAnnotationView::setAnnotation(const MapAnnotationPtr &annotation)
{
    if (m_nameLabel)
        m_nameLabel->setText(nameOf(annotation));
    AnnotationView::setAnnotation(annotation);
}

void CusAnnotationView::setSelected(bool selected, bool animated)
{
    // Re-selecting an already selected pin returns here and opens no second alert.
    if (selected == isSelected())
        return;
    if (selected) {
        auto *alert = new AlertView(QStringLiteral("是否执行工单"), QString(), QStringLiteral("取消"),
                                    {QStringLiteral("确定")});
        connect(alert, &AlertView::clickedButtonAtIndex, this,
                [this, alert](int buttonIndex) { alertView(alert, buttonIndex); });
        alert->show();
    }
    AnnotationView::setSelected(selected, animated);
}

void CusAnnotationView::alertView(AlertView *, int buttonIndex)
{
    // Only index 1 acts; any other index returns without posting.
    if (buttonIndex != 1)
        return;
    const auto *pin = dynamic_cast<const CustomPointAnnotaion *>(annotation().get());
    // A pin of another annotation class has no task dictionary to send, so nothing is posted.
    if (!pin)
        return;
    NotificationCenter::defaultCenter().post(TaskPerform, pin->taskInfoDic());
}

QPainterPath CusAnnotationView::getDrawPath(QPainter *) const
{
    const QRectF bounds(rect());
    const double minX = bounds.left(), midX = bounds.center().x(), maxX = bounds.right();
    const double minY = bounds.top(), maxY = bounds.bottom();
    const double bodyBottom = maxY - PointerHeight;
    QPainterPath path;
    // The painter argument is unused. The outline starts at the right foot of the pointer, (85,
    // 50) in a 150 × 60 view, goes down to the tip (75, 60), back up to (65, 50), and then rounds
    // the four corners anticlockwise on screen.
    path.moveTo(midX + PointerHalfWidth, bodyBottom);
    path.lineTo(midX, maxY);
    path.lineTo(midX - PointerHalfWidth, bodyBottom);
    addArcToPoint(path, QPointF(minX, bodyBottom), QPointF(minX, minY), CornerRadius);
    addArcToPoint(path, QPointF(minX, minY), QPointF(maxX, minY), CornerRadius);
    addArcToPoint(path, QPointF(maxX, minY), QPointF(maxX, bodyBottom), CornerRadius);
    addArcToPoint(path, QPointF(maxX, bodyBottom), QPointF(midX, bodyBottom), CornerRadius);
    // Closes from the last corner's end, (144, 50), back along the bottom edge to the starting
    // point (85, 50).
    path.closeSubpath();
    return path;
}

void CusAnnotationView::drawInContext(QPainter *context)
{
    context->setRenderHint(QPainter::Antialiasing);
    // Dark grey at 80% opacity, painted antialiased so the arcs come out smooth.
    const QColor fill = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.8f);
    context->fillPath(getDrawPath(context), fill);
}

void CusAnnotationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawInContext(&painter);
    setShadowColor(Qt::black);
    setShadowOpacity(1);
    setShadowOffset(QPointF(0, 0));
}

/*
 * An overlay that covers a view, follows its size through an event filter and draws a centred dark
 * panel. The panel holds an indicator (spinner, pie, ring or bar, none in text mode) above a bold
 * label and smaller details. show and hide fade the opacity with one shared animation; an
 * immediate hide or a finished fade-out goes through finishHide, which hides the widget, emits
 * wasHidden and may delete the overlay. The layout is measured once for each combination of size,
 * mode, texts, offsets and font, then reused for painting and the spinner's partial repaints.
 * While shown it takes mouse, wheel and touch events so the view beneath does not react.
 */
#include "ProgressHud.h"

#include "ShownText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int Margin = 20; // inside the panel, round its content
constexpr int Spacing = 8; // between label and details
constexpr int IndicatorSpacing = 12; // between the indicator and the texts
constexpr int HudCornerRadius = 10;
constexpr int MaxTextWidth = 360; // wider panels read badly on a tablet; longer texts wrap
constexpr int IndicatorSide = 37;
constexpr int BarWidth = 160;
constexpr int BarHeight = 10;
constexpr int MinIndicatorPanel = 110; // a spinner panel stays a comfortable square-ish block
constexpr int FadeInMs = 150;
constexpr int FadeOutMs = 150;
constexpr int SpinnerSpokes = 12;
constexpr int SpinnerStepMs = 80;
// Measuring and drawing use the same flags, so text drawn in a measured rect wraps as it was
// measured.
constexpr int TextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont labelFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

QFont detailsFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setBold(false);
    return f;
}

// The size of text wrapped within maxWidth, with the lines evened out: a wrapped text takes the
// narrowest width that needs no more lines, so no single word is left alone on the last line.
QSize wrappedSize(const QFontMetrics &metrics, const QString &text, int maxWidth)
{
    auto measure = [&](int width) {
        // The 10000-pixel height leaves the height unbounded, so only the width decides the
        // wrapping.
        return metrics.boundingRect(QRect(0, 0, width, 10000), TextFlags, text).size();
    };
    const QSize widest = measure(maxWidth);
    // Up to 1.5 line spacings counts as one line; e.g. with 20-pixel spacing, anything up to 30
    // pixels tall.
    if (widest.height() <= metrics.lineSpacing() * 3 / 2)
        return {std::min(widest.width() + 1, maxWidth), widest.height()};
    // Binary search between half and full width for the narrowest width whose height is no greater
    // than at full width. E.g. two lines at 360: if 250 still gives two lines but 249 gives three,
    // 250 is kept; widths below half are never tried.
    int lo = maxWidth / 2;
    int hi = maxWidth;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (measure(mid).height() > widest.height())
            lo = mid + 1;
        else
            hi = mid;
    }
    // The width that gave these lines, so that drawing in it wraps the same way.
    return {hi, measure(hi).height()};
}

} // namespace

ProgressHud::ProgressHud(QWidget *view)
    : QWidget(view),
      m_spinnerTimer(new QTimer(this)),
      m_hideTimer(new QTimer(this)),
      m_fade(new QVariantAnimation(this)),
      m_view(view)
{
    setObjectName(QStringLiteral("ProgressHud"));
    // Touches on the covered view stop here, also where the overlay draws nothing.
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (view) {
        setGeometry(view->rect());
        // The filter on the view keeps the overlay the view's size (see eventFilter).
        view->installEventFilter(this);
    }
    // Explicitly hidden, so showing the view does not show the overlay with it.
    setVisible(false);

    m_spinnerTimer->setInterval(SpinnerStepMs);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % SpinnerSpokes;
        // Only the panel is repainted on each tick; the cached layout makes that rect cheap to
        // get.
        update(panelGeometry());
    });

    m_hideTimer->setSingleShot(true);
    // The animated flag comes from the last delayed hide.
    connect(m_hideTimer, &QTimer::timeout, this, [this] { hide(m_hideTimerAnimated); });

    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // finished fires for fade-ins too; only when no longer showing does it complete a hide.
        if (!m_showing)
            finishHide();
    });
}

ProgressHud::~ProgressHud()
{
    if (m_view)
        m_view->removeEventFilter(this);
}

ProgressHud *ProgressHud::showHUDAddedTo(QWidget *view, bool animated)
{
    auto *hud = new ProgressHud(view);
    // The overlay deletes itself once hidden.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

ProgressHud *ProgressHud::HUDForView(QWidget *view)
{
    if (!view)
        return nullptr;
    const QObjectList &children = view->children();
    // Newest child first, so the most recently added overlay of the view is found.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto *hud = qobject_cast<ProgressHud *>(*it))
            return hud;
    return nullptr;
}

bool ProgressHud::hideHUDForView(QWidget *view, bool animated)
{
    ProgressHud *hud = HUDForView(view);
    if (!hud)
        return false;
    // The overlay found is deleted once hidden, even if it was shown with show().
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHud::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    updateSpinner();
    update();
}

void ProgressHud::setLabelText(const QString &fullText)
{
    const QString text = ShownText::shortened(fullText);
    // Compared after shortening, so texts that shorten to the same string cause no repaint.
    if (m_labelText == text)
        return;
    m_labelText = text;
    setAccessibleName(text);
    update();
}

void ProgressHud::setDetailsLabelText(const QString &fullText)
{
    const QString text = ShownText::shortened(fullText);
    if (m_detailsText == text)
        return;
    m_detailsText = text;
    update();
}

void ProgressHud::setProgress(double progress)
{
    // E.g. 1.5 becomes 1.0. qFuzzyCompare is unreliable near zero, so 1 is added to both sides;
    // 0.0 and 1e-13 then count as equal.
    progress = std::clamp(progress, 0.0, 1.0);
    if (qFuzzyCompare(progress + 1.0, m_progress + 1.0))
        return;
    m_progress = progress;
    update();
}

void ProgressHud::setXOffset(int offset)
{
    // Offsets move the panel's centre from the view's centre, positive to the right and down.
    m_xOffset = offset;
    update();
}

void ProgressHud::setYOffset(int offset)
{
    m_yOffset = offset;
    update();
}

void ProgressHud::show(bool animated)
{
    // A pending delayed hide is cancelled, and hide-on-tap is cleared.
    m_hideTimer->stop();
    m_hidesOnTap = false;
    m_showing = true;
    if (m_view)
        setGeometry(m_view->rect());
    // Raised above siblings added since it was created.
    raise();
    QWidget::setVisible(true);
    updateSpinner();
    // Fades from the current opacity, so a show during a fade-out turns it around from where it
    // is.
    if (animated && m_opacity < 1.0) {
        animateOpacity(1.0, FadeInMs);
    } else {
        m_fade->stop();
        m_opacity = 1.0;
        update();
    }
}

void ProgressHud::hide(bool animated)
{
    m_hideTimer->stop();
    m_showing = false;
    // A hidden or already transparent overlay finishes the hide at once.
    if (animated && isVisible() && m_opacity > 0.0)
        animateOpacity(0.0, FadeOutMs);
    else
        finishHide();
}

void ProgressHud::hide(bool animated, double delaySeconds)
{
    // A delay of zero or less hides now; e.g. 1.5 s starts a 1500 ms timer, which a later show
    // stops.
    if (delaySeconds <= 0.0) {
        hide(animated);
        return;
    }
    m_hideTimerAnimated = animated;
    m_hideTimer->start(int(std::lround(delaySeconds * 1000.0)));
}

bool ProgressHud::isHidePending() const
{
    return m_hideTimer->isActive();
}

void ProgressHud::animateOpacity(double to, int durationMs)
{
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(to);
    m_fade->setDuration(durationMs);
    m_fade->start();
}

void ProgressHud::finishHide()
{
    m_fade->stop();
    m_opacity = 0.0;
    QWidget::setVisible(false);
    updateSpinner();
    // Receivers of wasHidden may delete the overlay; the guard keeps m_removeOnHide from being
    // read after that.
    QPointer<ProgressHud> self(this);
    Q_EMIT wasHidden();
    if (self && m_removeOnHide)
        deleteLater();
}

void ProgressHud::updateSpinner()
{
    // Spins only in indeterminate mode while showing and visible; called on mode changes, Show and
    // Hide events and finishHide.
    const bool spin = m_mode == Mode::Indeterminate && m_showing && isVisible();
    if (spin && !m_spinnerTimer->isActive())
        m_spinnerTimer->start();
    else if (!spin)
        m_spinnerTimer->stop();
}

QSize ProgressHud::indicatorSize() const
{
    switch (m_mode) {
    case Mode::Indeterminate:
    case Mode::Determinate:
    case Mode::AnnularDeterminate:
        return {IndicatorSide, IndicatorSide};
    case Mode::DeterminateHorizontalBar:
        return {BarWidth, BarHeight};
    case Mode::Text:
        break;
    }
    return {0, 0};
}

ProgressHud::Layout ProgressHud::computeLayout() const
{
    LayoutKey key{size(), m_mode, m_labelText, m_detailsText, m_xOffset, m_yOffset, font()};
    // A spinner tick changes nothing in the key, so its repaints reuse the cached layout.
    if (!m_layoutCache || !(m_layoutCache->first == key))
        m_layoutCache.emplace(std::move(key), measureLayout());
    return m_layoutCache->second;
}

ProgressHud::Layout ProgressHud::measureLayout() const
{
    Layout l;
    // The view width less 80, kept within 80 to 360; e.g. a 300-wide view gives 220, a 1024-wide
    // one 360.
    const int textWidth = std::clamp(width() - 4 * Margin, 80, MaxTextWidth);
    const QFontMetrics labelMetrics(labelFont(font()));
    const QFontMetrics detailsMetrics(detailsFont(font()));
    const QSize indicator = indicatorSize();

    QSize labelSize;
    if (!m_labelText.isEmpty())
        labelSize = wrappedSize(labelMetrics, m_labelText, textWidth);
    QSize detailsSize;
    if (!m_detailsText.isEmpty())
        detailsSize = wrappedSize(detailsMetrics, m_detailsText, textWidth);

    int contentWidth = std::max({indicator.width(), labelSize.width(), detailsSize.width()});
    int contentHeight = indicator.height();
    for (const QSize &part : {labelSize, detailsSize}) {
        if (part.isEmpty())
            continue;
        // After the indicator comes IndicatorSpacing, between texts Spacing. E.g. spinner 37 +
        // label 20 gives 37 + 12 + 20 = 69; details 17 then gives 69 + 8 + 17 = 94.
        if (contentHeight > 0)
            contentHeight += contentHeight == indicator.height() ? IndicatorSpacing : Spacing;
        contentHeight += part.height();
    }

    int panelWidth = contentWidth + 2 * Margin;
    int panelHeight = contentHeight + 2 * Margin;
    // Only the round indicator modes keep the 110 minimum; e.g. a spinner alone, 37 + 40 = 77,
    // grows to 110 each way.
    if (m_mode != Mode::Text && m_mode != Mode::DeterminateHorizontalBar) {
        panelWidth = std::max(panelWidth, MinIndicatorPanel);
        panelHeight = std::max(panelHeight, MinIndicatorPanel);
    }
    const QPoint centre = rect().center() + QPoint(m_xOffset, m_yOffset);
    l.panel = QRect(0, 0, panelWidth, panelHeight);
    l.panel.moveCenter(centre);

    // Content is centred vertically in the panel (it may be taller than the content).
    int y = l.panel.top() + (panelHeight - contentHeight) / 2;
    const int cx = l.panel.center().x();
    if (!indicator.isEmpty()) {
        l.indicator = QRect(cx - indicator.width() / 2, y, indicator.width(), indicator.height());
        // Steps down with the same spacings that measured contentHeight.
        y += indicator.height() + IndicatorSpacing;
    }
    if (!labelSize.isEmpty()) {
        l.label = QRect(cx - labelSize.width() / 2, y, labelSize.width(), labelSize.height());
        y += labelSize.height() + Spacing;
    }
    if (!detailsSize.isEmpty())
        l.details = QRect(cx - detailsSize.width() / 2, y, detailsSize.width(), detailsSize.height());
    return l;
}

QRect ProgressHud::panelGeometry() const
{
    return computeLayout().panel;
}

void ProgressHud::paintEvent(QPaintEvent *)
{
    // A fully transparent overlay draws nothing, not even the panel.
    if (m_opacity <= 0.0)
        return;
    const Layout l = computeLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    QPainterPath panel;
    panel.addRoundedRect(QRectF(l.panel), HudCornerRadius, HudCornerRadius);
    painter.fillPath(panel, QColor(30, 30, 30, 235));

    if (!l.indicator.isEmpty())
        paintIndicator(painter, l.indicator);

    painter.setPen(Qt::white);
    if (!l.label.isEmpty()) {
        painter.setFont(labelFont(font()));
        painter.drawText(l.label, TextFlags, m_labelText);
    }
    if (!l.details.isEmpty()) {
        painter.setFont(detailsFont(font()));
        painter.drawText(l.details, TextFlags, m_detailsText);
    }
}

void ProgressHud::paintIndicator(QPainter &painter, const QRect &area) const
{
    const QPointF c = QRectF(area).center();
    switch (m_mode) {
    case Mode::Indeterminate: {
        // Twelve spokes, the brightest one moving clockwise, as the system spinner does.
        const double inner = area.width() * 0.25;
        const double outer = area.width() * 0.48;
        for (int i = 0; i < SpinnerSpokes; ++i) {
            // age is 0 for the spoke of the current step; alpha falls from 1.0 to 0.3 at age 11.
            // E.g. at step 3, spoke 3 has alpha 1 and spoke 2 about 0.94.
            const int age = (m_spinnerStep - i + SpinnerSpokes) % SpinnerSpokes;
            QColor colour(Qt::white);
            colour.setAlphaF(1.0 - 0.7 * age / (SpinnerSpokes - 1));
            painter.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap));
            // Spoke 0 points up; with y growing downwards, higher i goes clockwise.
            const double angle = 2 * std::numbers::pi * i / SpinnerSpokes - std::numbers::pi / 2;
            const QPointF dir(std::cos(angle), std::sin(angle));
            painter.drawLine(c + dir * inner, c + dir * outer);
        }
        break;
    }
    case Mode::Determinate: {
        const QRectF circle = QRectF(area).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        if (m_progress > 0.0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            // Qt angles are in sixteenths of a degree: the pie starts at 12 o'clock and a negative
            // span runs clockwise; progress 0.25 gives -1440, a quarter.
            painter.drawPie(circle.adjusted(3, 3, -3, -3), 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        }
        break;
    }
    case Mode::AnnularDeterminate: {
        const QRectF ring = QRectF(area).adjusted(2.5, 2.5, -2.5, -2.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 60), 5));
        painter.drawEllipse(ring);
        if (m_progress > 0.0) {
            painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(ring, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        }
        break;
    }
    case Mode::DeterminateHorizontalBar: {
        const QRectF bar = QRectF(area).adjusted(1, 1, -1, -1);
        const double radius = bar.height() / 2;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bar, radius, radius);
        if (m_progress > 0.0) {
            QRectF fill = bar.adjusted(2, 2, -2, -2);
            // At least as wide as it is tall, so small progress shows a round dot; e.g. the 160×10
            // bar gives a 154×4 fill, and 1% progress (1.54) still draws 4.
            fill.setWidth(std::max(fill.height(), fill.width() * m_progress));
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(fill, fill.height() / 2, fill.height() / 2);
        }
        break;
    }
    case Mode::Text:
        break;
    }
}

bool ProgressHud::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        setGeometry(m_view->rect());
    return QWidget::eventFilter(watched, event);
}

bool ProgressHud::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        updateSpinner();
        break;
    case QEvent::TouchEnd:
        // Touches are accepted whatever their phase; the end of one counts as a tap.
        tapped();
        event->accept();
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void ProgressHud::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ProgressHud::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tapped();
    event->accept();
}

void ProgressHud::tapped()
{
    // Only a showing overlay set to hide on tap reacts, fading out.
    if (m_hidesOnTap && m_showing)
        hide(true);
}

void ProgressHud::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Swallowed so that double clicks and wheel turns do not reach the view beneath.
    event->accept();
}

void ProgressHud::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

/*
 * Draws a tick box as one of two images in a 25-point square, centred vertically at the left edge,
 * with the button text elided beside it unless the title is hidden. Clicking does not toggle it;
 * the owner calls setTicked, which stores the state and repaints. sizeHint and paintEvent use the
 * same BoxSize and TitleGap, so the measured size matches what is drawn.
 */
#include "CheckBoxButton.h"

#include "Image.h"
#include "TaskPage.h"

#include <QPainter>

CheckBoxButton::CheckBoxButton(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    TaskPages::setUpTouchButton(this);
}

void CheckBoxButton::setTicked(bool ticked)
{
    // An unchanged value returns early and costs no repaint.
    if (ticked == m_ticked)
        return;
    m_ticked = ticked;
    update();
}

QString CheckBoxButton::imageName() const
{
    return m_ticked ? QStringLiteral("checkbox_selected.png") : QStringLiteral("checkbox_unselected.png");
}

void CheckBoxButton::setShowsTitle(bool shows)
{
    m_showsTitle = shows;
    update();
}

QSize CheckBoxButton::sizeHint() const
{
    if (!m_showsTitle)
        return QSize(BoxSize, BoxSize);
    const QFontMetrics metrics(font());
    // A title 60 wide in a 16-high font gives 25 + 10 + 60 = 95 wide by max(25, 16) = 25 high.
    return QSize(BoxSize + TitleGap + metrics.horizontalAdvance(text()), qMax(BoxSize, metrics.height()));
}

void CheckBoxButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, (height() - BoxSize) / 2.0, BoxSize, BoxSize);
    const QPixmap image = Image::named(imageName());
    // A missing image leaves the box blank.
    if (!image.isNull())
        p.drawPixmap(box, image, image.rect());
    // The press wash covers the whole button, but the title is drawn over it.
    if (isDown())
        p.fillRect(rect(), QColor(0, 0, 0, 20));
    if (!m_showsTitle)
        return;
    p.setPen(palette().color(QPalette::WindowText));
    const QRect titleArea = rect().adjusted(BoxSize + TitleGap, 0, 0, 0);
    // A title wider than the space left of the box is cut with an ellipsis on one line.
    p.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(text(), Qt::ElideRight, titleArea.width()));
}

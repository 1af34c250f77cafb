#include "DIYButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

DIYButton::DIYButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    setFont(titleFont);

    m_numLabel = new QLabel(parent);
    m_numLabel->setObjectName(QStringLiteral("numLabel"));
    m_numLabel->setAlignment(Qt::AlignCenter);
    QFont badgeFont = m_numLabel->font();
    badgeFont.setPixelSize(11);
    m_numLabel->setFont(badgeFont);
    // Round ends at any width; 10.5 on a 20-point badge is a full circle.
    m_numLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(230, 46, 36); "
                                             "border-radius: 10px; padding: 0px 3px; }"));
    m_numLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_numLabel->hide();
    placeBadge();
}

DIYButton::~DIYButton()
{
    delete m_numLabel.data();
}

void DIYButton::setBadgeNum(int badgeNum)
{
    m_badgeNum = badgeNum;
    if (m_numLabel && badgeNum >= 1) {
        m_numLabel->setText(QString::asprintf("%i", badgeNum));
        placeBadge();
    }
    updateBadgeVisibility();
}

void DIYButton::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void DIYButton::setFrame(const QRect &frame)
{
    setGeometry(frame);
    placeBadge();
}

QRect DIYButton::imageRectForContentRect(const QRect &contentRect)
{
    return QRect(0, 0, contentRect.width(), qRound(contentRect.height() * 0.7));
}

QRect DIYButton::titleRectForContentRect(const QRect &contentRect)
{
    const int top = qRound(contentRect.height() * 0.7);
    return QRect(0, top, contentRect.width(), contentRect.height() - top);
}

void DIYButton::placeBadge()
{
    if (!m_numLabel)
        return;
    // 20 by 20, centred 5 points in from the right edge and 5 down from the top. A count too long
    // for the circle widens it into a pill around the same centre, so no digit is cut off.
    const int textWidth = QFontMetrics(m_numLabel->font()).horizontalAdvance(m_numLabel->text()) + 8;
    const int width = qMax(BadgeSize, textWidth);
    const QPoint centre = geometry().topRight() + QPoint(1 - 5, 5);
    m_numLabel->setGeometry(centre.x() - width / 2, centre.y() - BadgeSize / 2, width, BadgeSize);
    m_numLabel->raise();
}

void DIYButton::updateBadgeVisibility()
{
    if (!m_numLabel)
        return;
    // Tiles are shown with their parent; only one hidden on purpose takes its badge along. Without
    // a parent the badge would be a window of its own: it waits for one.
    const bool tileHidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
    const bool show = m_badgeNum >= 1 && !tileHidden && m_numLabel->parentWidget();
    m_numLabel->setVisible(show);
    if (show)
        m_numLabel->raise();
}

bool DIYButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (m_numLabel) {
            m_numLabel->setParent(parentWidget());
            placeBadge();
            updateBadgeVisibility();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        placeBadge();
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        updateBadgeVisibility();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void DIYButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect content = rect();
    const QRect imageRect = imageRectForContentRect(content);
    if (!m_image.isNull()) {
        QSize size = m_image.deviceIndependentSize().toSize().scaled(imageRect.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(imageRect.center());
        painter.drawPixmap(target, m_image);
        if (isDown()) {
            // Pressed: the image darkens under the finger.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            QPixmap shade(m_image.size());
            shade.fill(Qt::transparent);
            QPainter p(&shade);
            p.drawPixmap(0, 0, m_image);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(shade.rect(), QColor(0, 0, 0, 70));
            p.end();
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawPixmap(target, shade);
        }
    }
    painter.setPen(isDown() ? QColor(40, 40, 40) : QColor(70, 70, 70));
    painter.setFont(font());
    painter.drawText(titleRectForContentRect(content), Qt::AlignHCenter | Qt::AlignVCenter, text());
}

/*
 * Covers its host with a dimmed layer, kept at the host's size through an event filter on the
 * host, and takes mouse presses and releases. A press followed by a release inside the layer calls
 * tapped. After each host resize the layer is resized first, then relayout runs.
 */
#include "OverlayBackdrop.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

OverlayBackdrop::OverlayBackdrop(QWidget *host, const QColor &dim, std::function<void()> relayout,
                                 std::function<void()> tapped)
    : QWidget(host), m_dim(dim), m_relayout(std::move(relayout)), m_tapped(std::move(tapped))
{
    setAttribute(Qt::WA_NoMousePropagation);
    setGeometry(host->rect());
    host->installEventFilter(this);
}

void OverlayBackdrop::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_dim);
}

void OverlayBackdrop::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    event->accept();
}

void OverlayBackdrop::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A tap is a press and a release on the layer, not a drag that ends here.
    if (m_pressed && rect().contains(event->position().toPoint())) {
        m_pressed = false;
        if (m_tapped)
            m_tapped();
    }
}

bool OverlayBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (m_relayout)
            m_relayout();
    }
    return QWidget::eventFilter(watched, event);
}

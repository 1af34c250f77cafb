/*
 * Wraps a scroll area with no frame and no scroll bars, whose content keeps its own size and lets
 * the parent's background show through, and hands its scrolling to TouchScroll.
 */
#include "TouchScrollArea.h"

#include "TouchScroll.h"

TouchScrollArea::TouchScrollArea(QWidget *parent, const QString &name) : QScrollArea(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    TouchScroll::enable(this);
}

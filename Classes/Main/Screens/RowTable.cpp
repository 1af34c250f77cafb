#include "RowTable.h"

#include "ScreenLook.h"

#include <QLabel>
#include <QScroller>

RowTable::RowTable(const QList<HeaderColumn> &columns, QWidget *parent, int headerHeight)
    : QListView(parent), m_header(new QWidget(this)), m_headerHeight(headerHeight)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    setPalette(p);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);

    m_header->setObjectName(QStringLiteral("headerView"));
    ScreenLook::fill(m_header, QColor(249, 249, 249));
    for (const HeaderColumn &column : columns) {
        auto *title = new QLabel(column.title, m_header);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80); font-size: 15px;"));
        title->setGeometry(column.x, 0, column.width, m_headerHeight);
    }
    setViewportMargins(0, m_headerHeight, 0, 0);
}

void RowTable::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    const QRect area = contentsRect();
    m_header->setGeometry(area.left(), area.top(), area.width(), m_headerHeight);
}

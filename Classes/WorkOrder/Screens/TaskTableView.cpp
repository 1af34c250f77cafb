/*
 * Sets up a list view with a header strip of column titles that stays above the rows. The top
 * viewport margin is as tall as the header, so the rows start and scroll below it. The header is a
 * child of the view, placed over that margin on each resize. Titles are placed from each column's
 * x and width, scaled by the header's width over the layout width.
 */
#include "TaskTableView.h"

#include "TaskScreens.h"

#include <QLabel>
#include <QScroller>

TaskTableView::TaskTableView(const QList<HeaderColumn> &columns, QWidget *parent, int headerHeight)
    : QListView(parent), m_header(new QWidget(this)), m_headerHeight(headerHeight), m_columns(columns)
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
    TaskScreens::fill(m_header, QColor(249, 249, 249));
    for (const HeaderColumn &column : columns) {
        auto *title = new QLabel(column.title, m_header);
        title->setAlignment(Qt::AlignCenter);
        TaskScreens::setTextLook(title, QColor(80, 80, 80), 15);
        m_titles << title;
    }
    placeTitles();
    // Without this margin, the first rows would be drawn under the header.
    setViewportMargins(0, m_headerHeight, 0, 0);
}

void TaskTableView::setLayoutWidth(int layoutWidth)
{
    m_layoutWidth = layoutWidth;
    placeTitles();
}

void TaskTableView::placeTitles()
{
    // With a layout width of 800 and a header 400 wide, the scale is 0.5. A column at x 145 and
    // 130 wide becomes 72.5 and 65, which toRect rounds to 73 and 65.
    const double scale = m_layoutWidth > 0 ? double(m_header->width()) / m_layoutWidth : 1.0;
    for (int i = 0; i < m_titles.size(); ++i) {
        const HeaderColumn &column = m_columns.at(i);
        m_titles.at(i)->setGeometry(QRectF(column.x * scale, 0, column.width * scale, m_headerHeight).toRect());
    }
}

void TaskTableView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    const QRect area = contentsRect();
    // The header spans the full contents width at the top, over the strip that setViewportMargins
    // left free.
    m_header->setGeometry(area.left(), area.top(), area.width(), m_headerHeight);
    placeTitles();
}

/*
 * Shows record rows under a fixed header strip, a child widget placed in the top viewport margin
 * so the rows scroll beneath it. setRowPainter installs the delegate and makes one label for each
 * titled column. placeTitles positions those labels from the painter's column frames at the
 * viewport's width, and resizeEvent calls it again whenever the size changes.
 */
#include "RowTable.h"

#include "RowPainter.h"
#include "ScreenLook.h"
#include "TouchScroll.h"

#include <QLabel>

RowTable::RowTable(QWidget *parent, int headerHeight)
    : QListView(parent), m_header(new QWidget(this)), m_headerHeight(headerHeight)
{
    setFrameShape(QFrame::NoFrame);
    // Every row has the same height, taken from RowPainter::sizeHint, so the view need not measure
    // each row.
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
    TouchScroll::enable(this);

    m_header->setObjectName(QStringLiteral("headerView"));
    ScreenLook::fill(m_header, QColor(249, 249, 249));
    // The margin keeps the viewport below the header's height; the header itself is placed in
    // resizeEvent.
    setViewportMargins(0, m_headerHeight, 0, 0);
}

void RowTable::setRowPainter(RowPainter *painter)
{
    // The previous painter's titles are deleted first; with a null painter the list keeps no
    // titles.
    qDeleteAll(m_titles);
    m_titles.clear();
    m_painter = painter;
    setItemDelegate(painter);
    if (painter) {
        for (const RowPainter::Column &column : painter->columns())
            m_titles << (column.title.isEmpty() ? nullptr : headerTitle(column.title, m_header));
    }
    placeTitles();
}

QLabel *RowTable::headerTitleOf(int column) const
{
    return column >= 0 && column < m_titles.size() ? m_titles.at(column) : nullptr;
}

void RowTable::placeTitles()
{
    // Over the rows' columns: the rows are as wide as the viewport, which a scroll bar narrows.
    const int rowWidth = viewport()->width();
    // m_titles is only filled from a painter, so m_painter is set whenever this loop runs.
    for (int i = 0; i < m_titles.size(); ++i) {
        if (QLabel *title = m_titles.at(i)) {
            const QRect column = m_painter->columnFrame(i, rowWidth);
            title->setGeometry(column.x(), 0, column.width(), m_headerHeight);
        }
    }
}

QRect RowTable::scaledColumn(int x, int width, double scale, int height)
{
    // Both edges are rounded: x 100, width 40 at 1.5 spans 150 to 210, and a neighbour at x 140
    // starts at 210, with no gap and no overlap.
    const int left = qRound(x * scale);
    return QRect(left, 0, qRound((x + width) * scale) - left, height);
}

QLabel *RowTable::headerTitle(const QString &text, QWidget *header)
{
    QLabel *title = ScreenLook::plainLabel(text, header);
    title->setAlignment(Qt::AlignCenter);
    ScreenLook::setTextLook(title, QColor(80, 80, 80), 15);
    return title;
}

void RowTable::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // contentsRect leaves out the frame but not the viewport margins, so the header fills the top
    // margin above the rows.
    const QRect area = contentsRect();
    m_header->setGeometry(area.left(), area.top(), area.width(), m_headerHeight);
    placeTitles();
}

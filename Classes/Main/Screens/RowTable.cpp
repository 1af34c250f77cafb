#include "RowTable.h"

#include "ScreenLook.h"
#include "TouchScroll.h"

#include <QLabel>

RowTable::RowTable(const QList<HeaderColumn> &columns, QWidget *parent, int headerHeight)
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
    TouchScroll::enable(this);

    m_header->setObjectName(QStringLiteral("headerView"));
    ScreenLook::fill(m_header, QColor(249, 249, 249));
    for (const HeaderColumn &column : columns)
        m_titles << headerTitle(column.title, m_header);
    placeTitles();
    setViewportMargins(0, m_headerHeight, 0, 0);
}

void RowTable::setLayoutWidth(int layoutWidth)
{
    m_layoutWidth = layoutWidth;
    placeTitles();
}

void RowTable::placeTitles()
{
    const double scale = m_layoutWidth > 0 ? double(m_header->width()) / m_layoutWidth : 1.0;
    for (int i = 0; i < m_titles.size(); ++i) {
        const HeaderColumn &column = m_columns.at(i);
        m_titles.at(i)->setGeometry(scaledColumn(column.x, column.width, scale, m_headerHeight));
    }
}

QRect RowTable::scaledColumn(int x, int width, double scale, int height)
{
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
    const QRect area = contentsRect();
    m_header->setGeometry(area.left(), area.top(), area.width(), m_headerHeight);
    placeTitles();
}

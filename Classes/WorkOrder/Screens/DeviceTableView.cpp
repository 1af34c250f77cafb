/*
 * Lays out a scrolling table of device rows under a fixed strip of column titles. The constructor
 * fills the header from the cell's column list and reserves its height as a top viewport margin.
 * reloadData asks the numberOfRows and cellForRow callbacks for the rows, parks cells no longer
 * shown in a reuse list that dequeueReusableCellWithIdentifier searches, and stacks the rest at a
 * fixed row height. Rows are laid out again whenever the content widget is resized, which an event
 * filter catches, and a tap on a cell selects its row.
 */
#include "DeviceTableView.h"

#include "DIYDeviceTableViewCell.h"
#include "RowTable.h"
#include "TaskPage.h"
#include "Theme.h"
#include "TouchScroll.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace {

// The column titles' strip, with a line under it.
class HeaderView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::ScreenBackground);
        // The line is the header's last pixel row; at the 58-point header height it sits at y 57.
        painter.fillRect(QRect(0, height() - 1, width(), 1), DeviceTableView::LineGrey);
    }
};

} // namespace

DeviceTableView::DeviceTableView(QWidget *parent)
    : QScrollArea(parent), m_header(new HeaderView(this)), m_content(new QWidget)
{
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows follow the viewport's width; their height makes the table scroll.
    setWidgetResizable(true);
    m_content->setObjectName(QStringLiteral("tableContent"));
    // setWidgetResizable changes the content's width with the viewport, and this filter reruns
    // layoutRows so the cells stretch with it.
    m_content->installEventFilter(this);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    TouchScroll::enable(this);

    m_header->setObjectName(QStringLiteral("headerView"));
    for (const RowPainter::Column &column : DIYDeviceTableViewCell::columns())
        RowTable::headerTitle(column.title, m_header)->setGeometry(column.x, 0, column.width, HeaderHeight);
    // The header is a child of the scroll area, not of the viewport, so this margin keeps the
    // first row from sliding under it.
    setViewportMargins(0, HeaderHeight, 0, 0);
}

void DeviceTableView::reloadData()
{
    // Every shown cell is hidden and parked first, so cellForRow can get it back through
    // dequeueReusableCellWithIdentifier.
    for (DIYDeviceTableViewCell *cell : std::as_const(m_cells)) {
        cell->hide();
        m_reusable << cell;
    }
    m_cells.clear();
    const int rows = numberOfRows ? numberOfRows() : 0;
    for (int row = 0; row < rows && cellForRow; ++row) {
        DIYDeviceTableViewCell *cell = cellForRow(row);
        // A reused cell leaves the reuse list; for a new cell removeOne finds nothing. cellForRow
        // must return a cell, since it is used without a check.
        m_reusable.removeOne(cell);
        // Only a cell that is not yet a child of the content gets the tapped connection, so a
        // reused cell is connected once. The lambda looks up the cell's index at tap time, so the
        // selected row follows the cell's current place.
        if (cell->parentWidget() != m_content) {
            cell->setParent(m_content);
            connect(cell, &DIYDeviceTableViewCell::tapped, this,
                    [this, cell] { selectRow(int(m_cells.indexOf(cell))); });
        }
        m_cells << cell;
    }
    // A selection past the new row count is dropped: with row 4 selected and 3 rows reloaded, it
    // becomes -1.
    if (m_selectedRow >= m_cells.size())
        m_selectedRow = -1;
    for (int row = 0; row < m_cells.size(); ++row)
        m_cells.at(row)->setSelected(row == m_selectedRow);
    layoutRows();
    for (DIYDeviceTableViewCell *cell : std::as_const(m_cells))
        cell->show();
}

DIYDeviceTableViewCell *DeviceTableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    for (DIYDeviceTableViewCell *cell : std::as_const(m_reusable))
        if (cell->reuseIdentifier() == identifier)
            return cell;
    return nullptr;
}

void DeviceTableView::selectRow(int row)
{
    // Any row out of range, negative included, clears the selection.
    m_selectedRow = row >= 0 && row < m_cells.size() ? row : -1;
    for (int r = 0; r < m_cells.size(); ++r)
        m_cells.at(r)->setSelected(r == m_selectedRow);
}

void DeviceTableView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    const QRect area = contentsRect();
    m_header->setGeometry(area.left(), area.top(), area.width(), HeaderHeight);
}

bool DeviceTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        layoutRows();
    return QScrollArea::eventFilter(watched, event);
}

void DeviceTableView::layoutRows()
{
    // The minimum height is what makes the table scroll: 10 rows give 580 points.
    m_content->setMinimumHeight(RowHeight * int(m_cells.size()));
    for (int row = 0; row < m_cells.size(); ++row)
        m_cells.at(row)->setGeometry(0, row * RowHeight, m_content->width(), RowHeight);
}

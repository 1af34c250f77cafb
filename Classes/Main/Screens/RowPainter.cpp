/*
 * Paints each row of a record list in three steps: RowLook::paintRow draws the background and
 * hairline, then each column gets one text read from the record's map under the column's key, then
 * a subclass adds its own drawing in paintMore. Column frames come from the layout given at
 * construction, scaled to the row's current width through RowTable::scaledColumn, which is the
 * same geometry RowTable uses to place the header titles. The painter's state is saved around the
 * whole row, so nothing set for one row carries into the next.
 */
#include "RowPainter.h"

#include "AnswerEnvelope.h"
#include "RowLook.h"
#include "RowTable.h"
#include "ShownText.h"

#include <QPainter>

RowPainter::RowPainter(const QList<Column> &columns, int layoutWidth, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent), m_columns(columns), m_layoutWidth(layoutWidth), m_rowHeight(rowHeight)
{
}

// A layout width of 0 or less gives 1.0, so columns are used as given; a layout of 320 in a row
// 480 wide gives 1.5.
double RowPainter::scale(int rowWidth) const
{
    return m_layoutWidth > 0 ? double(rowWidth) / m_layoutWidth : 1.0;
}

QRect RowPainter::columnFrame(int column, int rowWidth) const
{
    // An out-of-range column gives an empty QRect rather than reading past the list.
    if (column < 0 || column >= m_columns.size())
        return {};
    return columnFrame(m_columns.at(column), m_layoutWidth, rowWidth, m_rowHeight);
}

QRect RowPainter::columnFrame(const Column &column, int layoutWidth, int rowWidth, int height)
{
    const double scale = layoutWidth > 0 ? double(rowWidth) / layoutWidth : 1.0;
    return RowTable::scaledColumn(column.x, column.width, scale, height);
}

QRect RowPainter::placed(const QRect &frame, int rowWidth, bool keepSize) const
{
    // Only the horizontal part is scaled; y and height stay as given. A frame at x 100, 40 wide,
    // at scale 1.5 spans 150 to 210, so it becomes 60 wide; with keepSize it goes back to 40 wide,
    // centred where the 60-wide frame was.
    const QRect across = RowTable::scaledColumn(frame.x(), frame.width(), scale(rowWidth), frame.height());
    QRect out(across.x(), frame.y(), across.width(), frame.height());
    if (keepSize) {
        const QPoint centre = out.center();
        out.setSize(frame.size());
        out.moveCenter(centre);
    }
    return out;
}

RowPainter::Shown RowPainter::shown(const QModelIndex &index, int column) const
{
    // column must be in range, because at() does not check it; paint only asks for columns below
    // m_columns.size().
    const Column &c = m_columns.at(column);
    if (c.key.isEmpty())
        return {};
    return {AnswerEnvelope::textOf(index.data(Qt::UserRole).toMap().value(c.key)), c.maxLines};
}

void RowPainter::paintMore(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{
}

void RowPainter::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    RowLook::paintRow(painter, option);
    for (int column = 0; column < m_columns.size(); ++column) {
        const Shown text = shown(index, column);
        // Columns with no key or an empty value are skipped, so they need no frame and no layout
        // work.
        if (text.text.isEmpty())
            continue;
        // The frame is moved to the row's place in the viewport and pulled in by TextInset on both
        // sides.
        const QRect frame = columnFrame(column, option.rect.width())
                                .translated(option.rect.topLeft())
                                .adjusted(TextInset, 0, -TextInset, 0);
        // Cut before layout: a record may hold megabytes, of which the row shows a line or two.
        if (m_align == Align::Centre) {
            RowLook::drawLines(painter, frame, ShownText::forRow(text.text, frame.width(), text.lines), text.lines);
        } else {
            // In Left alignment the text keeps to one line, and anything that does not fit is cut
            // with "…" at the column's width.
            painter->drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(ShownText::forRow(text.text, frame.width(), 1),
                                                                Qt::ElideRight, frame.width()));
        }
    }
    // paintMore runs after the texts and before restore, so whatever a subclass changes on the
    // painter ends with this row.
    paintMore(painter, option, index);
    painter->restore();
}

QSize RowPainter::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // As wide as the list: the columns follow the width the row gets.
    return QSize(0, m_rowHeight);
}

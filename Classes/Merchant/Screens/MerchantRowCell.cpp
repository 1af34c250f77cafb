/*
 * Paints one list row as fixed columns, each showing one key of the row's record map, which it
 * reads from Qt::UserRole. Column positions are given for a row m_layoutWidth wide and scaled to
 * the real row width by columnFrame, which paint calls once per column. Centre alignment wraps
 * text to at most two lines; Left alignment elides it at the right. sizeHint fixes only the
 * height.
 */
#include "MerchantRowCell.h"

#include "MerchantValues.h"

#include <QPainter>

MerchantRowCell::MerchantRowCell(const QList<RowLook::Column> &columns, int layoutWidth, int rowHeight,
                                 QObject *parent, Align align)
    : QStyledItemDelegate(parent), m_columns(columns), m_layoutWidth(layoutWidth), m_rowHeight(rowHeight),
      m_align(align)
{
}

QRect MerchantRowCell::columnFrame(int column, int rowWidth) const
{
    // A column outside the list gives an empty rect, so a caller's hit test on it never matches.
    if (column < 0 || column >= m_columns.size())
        return {};
    const RowLook::Column &c = m_columns.at(column);
    // A zero or negative layout width would divide by zero, so it means no scaling. Example: a
    // column at x 140, 135 wide, in a 600 layout, drawn in a 900-wide row, becomes x 210, width
    // 202.5, rounded to whole pixels by toRect.
    const double scale = m_layoutWidth > 0 ? double(rowWidth) / m_layoutWidth : 1.0;
    return QRectF(c.x * scale, 0, c.width * scale, m_rowHeight).toRect();
}

void MerchantRowCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The save and restore pair keeps font and pen changes made here from leaking into the
    // painting of the next row.
    painter->save();
    RowLook::paintRow(painter, option);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    for (int column = 0; column < m_columns.size(); ++column) {
        const QString text = MerchantValues::shown(row, QLatin1String(m_columns.at(column).key));
        // columnFrame works in the row's own coordinates, so the frame is moved to where the row
        // sits in the viewport.
        const QRect frame = columnFrame(column, option.rect.width()).translated(option.rect.topLeft());
        if (m_align == Align::Centre) {
            // A long name or address takes a second line rather than losing its end.
            RowLook::drawLines(painter, frame, text, 2);
        } else {
            painter->drawText(frame, Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(text, Qt::ElideRight, frame.width()));
        }
    }
    painter->restore();
}

QSize MerchantRowCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Width 0 leaves the width to the view; only the height is fixed.
    return QSize(0, m_rowHeight);
}

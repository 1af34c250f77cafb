#pragma once

#include "RowLook.h"

#include <QList>
#include <QStyledItemDelegate>

// A painted row of the merchant lists (merchants, branches, terminals, applications): each column
// shows one key of the row's record in the record lists' look, its frame given for a row
// layoutWidth wide and placed in proportion in a row of another width. The model is a RowsModel.
class MerchantRowCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Align { Centre, Left };

    MerchantRowCell(const QList<RowLook::Column> &columns, int layoutWidth, int rowHeight, QObject *parent,
                    Align align = Align::Centre);

    void setRowHeight(int rowHeight) { m_rowHeight = rowHeight; }
    int rowHeight() const { return m_rowHeight; }

    // Where a column sits in a row rowWidth wide (in the row's own coordinates).
    QRect columnFrame(int column, int rowWidth) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<RowLook::Column> m_columns;
    int m_layoutWidth;
    int m_rowHeight;
    Align m_align;
};

#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

// The painter of a record list's rows (the list's delegate), in the look every record list shares
// (RowLook): each column shows one key of the row's record, its text centred, wrapped between
// words up to the column's lines and cut with "…" after them. The same columns place the titles of
// the list's header (RowTable::setRowPainter), so a title always sits over its column.
//
// Columns are given for a row layoutWidth wide and placed in proportion in a row of another width,
// their edges rounded rather than their widths (RowTable::scaledColumn), so that neighbours neither
// overlap nor leave a gap and header and rows agree to the point. A layout width of 0 places them
// as given. The model gives the row's record as Qt::UserRole (a RowsModel).
class RowPainter : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Column
    {
        QString title; // in the header; none where the list has no header or the column no title
        QString key; // of the row's record; none where the painter draws something else (a box, a button)
        int x = 0;
        int width = 0;
        int maxLines = 1;
    };

    enum class Align { Centre, Left };

    // A text keeps this far from its column's edges, so that neighbours never touch.
    static constexpr int TextInset = 3;

    RowPainter(const QList<Column> &columns, int layoutWidth, int rowHeight, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    int layoutWidth() const { return m_layoutWidth; }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int rowHeight) { m_rowHeight = rowHeight; }
    // Left: the texts start at their column's left edge on one line, cut with "…".
    void setAlign(Align align) { m_align = align; }

    // How a row rowWidth wide scales what is given for layoutWidth.
    double scale(int rowWidth) const;
    // Where a column sits in a row rowWidth wide, in the row's coordinates, the row's height high.
    QRect columnFrame(int column, int rowWidth) const;
    // The same for a column of a painter given for layoutWidth, in a row height high.
    static QRect columnFrame(const Column &column, int layoutWidth, int rowWidth, int height);
    // A frame given in the layout's points (a button), across in proportion, down as given; with
    // keepSize, its size stays as given and it sits where its centre goes.
    QRect placed(const QRect &frame, int rowWidth, bool keepSize = false) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    struct Shown
    {
        QString text;
        int lines = 1;
    };

protected:
    // What a column shows for the row at index, and in how many lines at most: by default the
    // record's value of the column's key as the user reads it (AnswerEnvelope::textOf).
    virtual Shown shown(const QModelIndex &index, int column) const;
    // What the row paints besides its texts (a box, a button), after them; the painter is set for
    // the row's texts.
    virtual void paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    QList<Column> m_columns;
    int m_layoutWidth;
    int m_rowHeight;
    Align m_align = Align::Centre;
};

#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include "RowTable.h"

// The rows of the progress lookup, painted in the look of the record lists: a found application
// in the search (merchant name, date of joining, address; its "merchantProtocolId" is carried by
// the row, not shown), and the two node lists of the progress detail (a processing step; an
// installation work order). The frames are given for a row LayoutWidth wide and placed in
// proportion in a row of another width; the list's model is a RowsModel.
class ScheduleTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Kind { Merchant, ProtocolNode, TaskNode };

    static constexpr int RowHeight = 58;

    struct Label
    {
        const char *key;
        int x;
        int width;
        int maxLines;
    };

    explicit ScheduleTableViewCell(Kind kind, QObject *parent = nullptr);

    // The width the frames of a kind are given for.
    static int layoutWidth(Kind kind);
    // The texts of a row, in column order, and where each sits in a row rowWidth wide.
    static QList<Label> labels(Kind kind);
    static QRect labelFrame(const Label &label, Kind kind, int rowWidth);
    // The column titles of the list's header, for a header layoutWidth(kind) wide.
    static QList<RowTable::HeaderColumn> headerColumns(Kind kind);
    static int headerHeight(Kind kind);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Kind m_kind;
};

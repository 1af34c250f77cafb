#pragma once

#include "RowPainter.h"

// The rows of the progress lookup, painted in the look of the record lists: a found application
// in the search (merchant name, date of joining, address; its "merchantProtocolId" is carried by
// the row, not shown), and the two node lists of the progress detail (a processing step; an
// installation work order). The columns are given for a row layoutWidth(kind) wide and spread over
// the list's full width; the list's model is a RowsModel.
class ScheduleTableViewCell : public RowPainter
{
    Q_OBJECT

public:
    enum class Kind { Merchant, ProtocolNode, TaskNode };

    static constexpr int RowHeight = 58;

    explicit ScheduleTableViewCell(Kind kind, QObject *parent = nullptr);

    // The width the columns of a kind are given for.
    static int layoutWidth(Kind kind);
    static int headerHeight(Kind kind);
};

#include "ScrolledRowTable.h"

#include "TouchScrollArea.h"

ScrolledRowTable ScrolledRowTable::make(QWidget *screen, const QList<RowTable::HeaderColumn> &columns,
                                        int layoutWidth)
{
    ScrolledRowTable made;
    made.area = new TouchScrollArea(screen, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    made.table = new RowTable(columns, content);
    made.table->setLayoutWidth(layoutWidth);
    made.table->setObjectName(QStringLiteral("tableView"));
    made.area->setWidget(content);
    return made;
}

void ScrolledRowTable::place(QScrollArea *area, QWidget *table, const QRect &frame, int tableHeight)
{
    if (!area)
        return;
    area->setGeometry(frame);
    area->widget()->resize(frame.width(), tableHeight);
    table->setGeometry(0, 0, frame.width(), tableHeight);
}

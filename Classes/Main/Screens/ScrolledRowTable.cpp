/*
 * Builds a screen's scrolling row table and sizes it: make puts a fresh content widget holding the
 * table inside the touch area, and place sizes the area, its content and the table to one frame.
 */
#include "ScrolledRowTable.h"

#include "TouchScrollArea.h"

ScrolledRowTable ScrolledRowTable::make(QWidget *screen)
{
    ScrolledRowTable made;
    made.area = new TouchScrollArea(screen, QStringLiteral("backScrollView"));
    auto *content = new QWidget;
    made.table = new RowTable(content);
    made.table->setObjectName(QStringLiteral("tableView"));
    made.area->setWidget(content);
    return made;
}

void ScrolledRowTable::place(QScrollArea *area, QWidget *table, const QRect &frame, int tableHeight)
{
    // A null area, as in a ScrolledRowTable not yet made, leaves everything untouched.
    if (!area)
        return;
    area->setGeometry(frame);
    area->widget()->resize(frame.width(), tableHeight);
    table->setGeometry(0, 0, frame.width(), tableHeight);
}

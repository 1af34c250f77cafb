#pragma once

#include "RowTable.h"

#include <QList>
#include <QRect>

class QScrollArea;
class TouchScrollArea;

// A row table ("tableView") on the content of a touch scroll area ("backScrollView") of a screen,
// as the search screens list what they find: the area takes the drags, the table its rows.
struct ScrolledRowTable
{
    TouchScrollArea *area = nullptr;
    RowTable *table = nullptr;

    // The table without its painter (RowTable::setRowPainter gives it rows and header), placed in
    // proportion at its real width, so that no column hides past the screen's edge.
    static ScrolledRowTable make(QWidget *screen);
    // Puts the area at frame, and its content and the table tableHeight high across its width.
    static void place(QScrollArea *area, QWidget *table, const QRect &frame, int tableHeight);
};

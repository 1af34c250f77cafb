#pragma once

#include "RowPainter.h"

#include <QRect>
#include <QString>
#include <QVariantMap>

// One returned work order, 50 points high: its check box, its number in the list (from 1),
// merchant, type, deadline, address, the back office's reason and the button that carries it out
// again ("执行" for state 7, "继续执行" for state 8), in the look of the work-order lists. The
// columns are given for a row LayoutWidth wide and spread over the list's width, so that the reason
// and the button show without scrolling sideways. Taps come through a RowTapFilter; the frames tell
// the boxes apart.
class TaskReturnRowPainter : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 50;
    static constexpr int LayoutWidth = 776;

    enum Column { Select, Code, MerchantName, TaskType, Date, Address, Reason, Do, ColumnCount };

    explicit TaskReturnRowPainter(QObject *parent = nullptr);

    // A column's place in a row rowWidth wide, and its title in the list's header.
    static QRect columnFrame(Column column, int rowWidth);
    static QString columnTitle(Column column);
    static QRect selectBtnFrame(int rowWidth);
    static QRect doBtnFrame(int rowWidth);
    // The execute button's title for a state: "继续执行" for 8, "执行" for 7, none otherwise.
    static QString doBtnTitle(int state);
    // The text a column shows for the row at index (0-based).
    static QString shownText(const QVariantMap &row, int index, Column column);

protected:
    Shown shown(const QModelIndex &index, int column) const override;
    void paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

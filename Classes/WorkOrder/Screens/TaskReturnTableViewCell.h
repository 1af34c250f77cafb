#pragma once

#include "MyTaskTableViewCell.h"
#include "TaskReturnListModel.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariantMap>

// One returned work order, 50 points high in the 880-point list: its check box, its number in the
// list (from 1), merchant, type, deadline, address, the back office's reason and the button that
// carries it out again ("执行" for state 7, "继续执行" for state 8), in the look of the work-order
// lists. The columns end within a tablet's 768 points, so that the reason and the button show
// without scrolling sideways. Taps come through a RowTapFilter; the frames tell the boxes apart.
class TaskReturnTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 50;
    static constexpr int TableWidth = 880;

    enum Column { Select, Code, MerchantName, TaskType, Date, Address, Reason, Do, ColumnCount };

    explicit TaskReturnTableViewCell(QObject *parent = nullptr);

    // A column's place in the row, and its title in the list's header.
    static QRect columnFrame(Column column);
    static QString columnTitle(Column column);
    static QRect selectBtnFrame();
    static QRect doBtnFrame();
    // The execute button's title for a state: "继续执行" for 8, "执行" for 7, none otherwise.
    static QString doBtnTitle(int state);
    // The text a column shows for the row at index (0-based).
    static QString shownText(const QVariantMap &row, int index, Column column);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

/*
 * Describes the returned-work-order row to RowPainter through a column table laid out for
 * LayoutWidth. The static frame helpers let the screen hit-test taps with the same geometry used
 * for painting. shown supplies each column's text, and paintMore adds the check box and the
 * execute button on top.
 */
#include "TaskReturnRowPainter.h"

#include "RowLook.h"
#include "TaskInfo.h"
#include "TaskReturnListModel.h"
#include "Theme.h"

namespace {

// The last column ends 10 points before the row does, off the screen's edge.
const QList<RowPainter::Column> TaskReturnColumns = {
    {QStringLiteral("选择"), QString(), 0, 44, 1},
    {QStringLiteral("序号"), QString(), 44, 36, 1},
    {QStringLiteral("商户名称"), QStringLiteral("merchantName"), 80, 120, 2},
    {QStringLiteral("工单类型"), QStringLiteral("taskTypeName"), 200, 62, 2},
    {QStringLiteral("完成时限"), QStringLiteral("needEndDate"), 262, 84, 2},
    {QStringLiteral("分店地址"), QStringLiteral("submerAddress"), 346, 140, 2},
    {QStringLiteral("退回原因"), QStringLiteral("dmrejectReason"), 486, 190, 2},
    {QStringLiteral("操作"), QString(), 676, 90, 1},
};

} // namespace

// RowPainter gets the table together with the layout width and row height that the columns are
// measured against.
TaskReturnRowPainter::TaskReturnRowPainter(QObject *parent) : RowPainter(TaskReturnColumns, LayoutWidth, RowHeight, parent)
{
}

QRect TaskReturnRowPainter::columnFrame(Column column, int rowWidth)
{
    // The base maps a column laid out for LayoutWidth onto a row that is rowWidth wide.
    return RowPainter::columnFrame(TaskReturnColumns.at(column), LayoutWidth, rowWidth, RowHeight);
}

QString TaskReturnRowPainter::columnTitle(Column column)
{
    return TaskReturnColumns.at(column).title;
}

QRect TaskReturnRowPainter::selectBtnFrame(int rowWidth)
{
    // A box of 25 points in the middle of its column: the whole column takes the tap.
    return columnFrame(Select, rowWidth);
}

QRect TaskReturnRowPainter::doBtnFrame(int rowWidth)
{
    // Insets the action column by 5 on the left, 10 on the right and 8 at top and bottom; at
    // LayoutWidth the column is 676 + 90, so the button is 681, 8, 75 × 34.
    return columnFrame(Do, rowWidth).adjusted(5, 8, -10, -8);
}

QString TaskReturnRowPainter::doBtnTitle(int state)
{
    // The int is cast to the state enum; every state other than the two returned ones gets no
    // title, which means no button.
    switch (TaskInfo::TaskStateCode(state)) {
    case TaskInfo::TaskStateCode::Returned:
        return QStringLiteral("执行");
    case TaskInfo::TaskStateCode::ReturnedDoing:
        return QStringLiteral("继续执行");
    default:
        return {};
    }
}

QString TaskReturnRowPainter::shownText(const QVariantMap &row, int index, Column column)
{
    // The number comes from the row's position, not the record: row 0 shows "1".
    if (column == Code)
        return QString::number(index + 1);
    const QString &key = TaskReturnColumns.at(column).key;
    // Select and Do have no key and show no text; the base draws nothing for them.
    return key.isEmpty() ? QString() : TaskInfo::text(row, key);
}

RowPainter::Shown TaskReturnRowPainter::shown(const QModelIndex &index, int column) const
{
    // The whole record sits under Qt::UserRole; each column's line limit comes from the table.
    return {shownText(index.data(Qt::UserRole).toMap(), index.row(), Column(column)), TaskReturnColumns.at(column).maxLines};
}

void TaskReturnRowPainter::paintMore(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QPoint origin = option.rect.topLeft();
    const int width = option.rect.width();
    const int box = 25;
    QRect boxRect(0, 0, box, box);
    // The 25-point box is centred on the select column's frame for this width, then moved to the
    // row's origin.
    boxRect.moveCenter(selectBtnFrame(width).center());
    RowLook::drawCheckBox(painter, boxRect.translated(origin),
                          index.data(TaskReturnListModel::SelectRole).toInt() == 1);
    const QString title = doBtnTitle(TaskInfo::state(index.data(Qt::UserRole).toMap()));
    // Rows whose state gives no title get no button, and rowTapped ignores taps there.
    if (!title.isEmpty())
        RowLook::drawButton(painter, doBtnFrame(width).translated(origin), title, Theme::ActionBlue);
}

/*
 * Paints the rows of the work-order search list in seven columns, with a "领取" (receive) button in
 * the last column. The button is blue when the signed-in user can receive that row, and grey
 * otherwise. The static frame helpers work from the column table alone, so the screen can place
 * and hit-test a tap at the same spot the painter draws. The painter needs the signed-in user's id
 * before it paints, because that id decides the button's colour.
 */
#include "TaskRowPainter.h"

#include "RowLook.h"
#include "TaskInfo.h"
#include "Theme.h"

namespace {

// A long merchant name, or a date with its time, takes a second line rather than losing its end.
const QList<RowPainter::Column> TaskColumns = {
    {QStringLiteral("工单编号"), QStringLiteral("taskNo"), 10, 130, 2},
    {QStringLiteral("工单类型"), QStringLiteral("taskTypeName"), 140, 130, 2},
    {QStringLiteral("协议名称"), QStringLiteral("merchantName"), 270, 140, 2},
    {QStringLiteral("状态"), QStringLiteral("statusInfo"), 410, 90, 2},
    {QStringLiteral("派工时间"), QStringLiteral("startDate"), 500, 105, 2},
    {QStringLiteral("客户经理"), QStringLiteral("managerName"), 605, 90, 2},
    {QStringLiteral("操作"), QString(), 705, 85, 1},
};

} // namespace

// The column table, the layout width and the row height go to the base painter, which scales each
// column from the layout width to the row's actual width.
TaskRowPainter::TaskRowPainter(QObject *parent) : RowPainter(TaskColumns, LayoutWidth, RowHeight, parent)
{
}

// Label is used as an index into TaskColumns, so it must follow the table's order; Operate is the
// seventh entry.
QRect TaskRowPainter::labelFrame(Label label, int rowWidth)
{
    return columnFrame(TaskColumns.at(label), LayoutWidth, rowWidth, RowHeight);
}

QString TaskRowPainter::labelKey(Label label)
{
    return TaskColumns.at(label).key;
}

QRect TaskRowPainter::operateBtnFrame(int rowWidth)
{
    // 60 x 40 at the layout's width, in the middle of its column.
    const QRect column = labelFrame(Operate, rowWidth);
    // Only the width scales with the row: at a row as wide as LayoutWidth the button is 60 wide,
    // and at twice that width it is 120 wide. The height stays 40. The y of 9 does not last,
    // because moveCenter sets both coordinates.
    QRect button(0, 9, qRound(60 * double(rowWidth) / LayoutWidth), 40);
    button.moveCenter(column.center());
    return button;
}

// A row can be received only when someone else holds it and its state text is exactly "1".
bool TaskRowPainter::isReceivable(const QVariantMap &row, const QString &myUserId)
{
    return TaskInfo::text(row, QStringLiteral("userId")) != myUserId
        && TaskInfo::text(row, QStringLiteral("taskState")) == QLatin1String("1");
}

void TaskRowPainter::paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The whole row's map sits under Qt::UserRole.
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    // The frame is worked out relative to the row and then shifted to the row's place in the view,
    // the same way operateBtnRect does it for taps.
    RowLook::drawButton(painter, operateBtnFrame(option.rect.width()).translated(option.rect.topLeft()),
                        QStringLiteral("领取"), isReceivable(row, m_myUserId) ? Theme::ActionBlue : RowLook::IdleGrey);
}

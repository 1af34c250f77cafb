/*
 * Paints a returned work order as a delegate with fixed columns: the same column table as the row
 * painter, but each frame is used as it stands, without spreading it over the list's width. The
 * static frames are in row coordinates, and paint moves them to the row's origin. paint draws the
 * background, the text columns, the check box and the execute button, in that order.
 */
#include "TaskReturnTableViewCell.h"

#include "RowLook.h"
#include "TaskInfo.h"
#include "Theme.h"

#include <QPainter>

namespace {

// One column: header title, key into the row's record, left edge, width and the most lines its
// text may take.
struct ColumnLook
{
    const char16_t *title;
    const char *key; // empty: not a text of the row
    int x;
    int width;
    int lines;
};

// Indexed by Column, so the entries must stay in enum order; the last one ends at 676 + 90 = 766.
constexpr ColumnLook Columns[TaskReturnTableViewCell::ColumnCount] = {
    {u"选择", "", 0, 44, 1},
    {u"序号", "", 44, 36, 1},
    {u"商户名称", "merchantName", 80, 120, 2},
    {u"工单类型", "taskTypeName", 200, 62, 2},
    {u"完成时限", "needEndDate", 262, 84, 2},
    {u"分店地址", "submerAddress", 346, 140, 2},
    {u"退回原因", "dmrejectReason", 486, 190, 2},
    {u"操作", "", 676, 90, 1},
};

} // namespace

TaskReturnTableViewCell::TaskReturnTableViewCell(QObject *parent) : QStyledItemDelegate(parent)
{
}

QRect TaskReturnTableViewCell::columnFrame(Column column)
{
    const ColumnLook &look = Columns[column];
    // Every column spans the full 50-point height from the row's top.
    return QRect(look.x, 0, look.width, RowHeight);
}

QString TaskReturnTableViewCell::columnTitle(Column column)
{
    return QString::fromUtf16(Columns[column].title);
}

QRect TaskReturnTableViewCell::selectBtnFrame()
{
    // A box of 25 points in the middle of its column: the whole column takes the tap.
    return columnFrame(Select);
}

QRect TaskReturnTableViewCell::doBtnFrame()
{
    // The same inset as the row painter's: 681, 8, 75 × 34 from the action column at 676, 90 wide.
    return QRect(Columns[Do].x + 5, 8, Columns[Do].width - 15, RowHeight - 16);
}

QString TaskReturnTableViewCell::doBtnTitle(int state)
{
    // Any state other than the two returned ones gives an empty title, so no button is drawn.
    switch (TaskInfo::TaskStateCode(state)) {
    case TaskInfo::TaskStateCode::Returned:
        return QStringLiteral("执行");
    case TaskInfo::TaskStateCode::ReturnedDoing:
        return QStringLiteral("继续执行");
    default:
        return {};
    }
}

QString TaskReturnTableViewCell::shownText(const QVariantMap &row, int index, Column column)
{
    // Row 0 shows "1".
    if (column == Code)
        return QString::number(index + 1);
    const char *key = Columns[column].key;
    // A key that is an empty C string marks a column with no row text.
    return *key ? TaskInfo::text(row, QLatin1String(key)) : QString();
}

void TaskReturnTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The painter is restored at the end, so the row's pens and fonts do not carry into the next
    // item.
    painter->save();
    RowLook::paintRow(painter, option);
    const QPoint origin = option.rect.topLeft();
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    // Only the text columns, Code through Reason; Select and Do are drawn as the box and the
    // button below.
    for (int c = Code; c < Do; ++c)
        RowLook::drawLines(painter, columnFrame(Column(c)).translated(origin), shownText(row, index.row(), Column(c)),
                           Columns[c].lines);
    const int box = 25;
    QRect boxRect(0, 0, box, box);
    boxRect.moveCenter(selectBtnFrame().center());
    RowLook::drawCheckBox(painter, boxRect.translated(origin),
                          index.data(TaskReturnListModel::SelectRole).toInt() == 1);
    const QString title = doBtnTitle(TaskInfo::state(row));
    if (!title.isEmpty())
        RowLook::drawButton(painter, doBtnFrame().translated(origin), title, Theme::ActionBlue);
    painter->restore();
}

QSize TaskReturnTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row asks for the full table width and fixed height, whatever the option says.
    return QSize(TableWidth, RowHeight);
}

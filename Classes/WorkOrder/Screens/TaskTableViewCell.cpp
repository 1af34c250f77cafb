#include "TaskTableViewCell.h"

#include "TaskInfo.h"
#include "TaskRowLook.h"
#include "Theme.h"

#include <QPainter>

namespace {

constexpr TaskRowLook::Column Columns[TaskTableViewCell::LabelCount] = {
    {"taskNo", 10, 130},     {"taskTypeName", 145, 130}, {"merchantName", 280, 130},
    {"statusInfo", 415, 85}, {"startDate", 505, 95},     {"managerName", 608, 75},
};

// A frame of the 800-point row, in a row rowWidth wide: across in proportion, down as it is.
QRect fitted(int x, int y, int width, int height, int rowWidth)
{
    const double scale = double(rowWidth) / TaskTableViewCell::LayoutWidth;
    return QRectF(x * scale, y, width * scale, height).toRect();
}

} // namespace

TaskTableViewCell::TaskTableViewCell(QObject *parent) : QStyledItemDelegate(parent)
{
}

QRect TaskTableViewCell::labelFrame(Label label, int rowWidth)
{
    const TaskRowLook::Column &column = Columns[label];
    return fitted(column.x, 0, column.width, RowHeight, rowWidth);
}

QString TaskTableViewCell::labelKey(Label label)
{
    return QLatin1String(Columns[label].key);
}

QRect TaskTableViewCell::operateBtnFrame(int rowWidth)
{
    return fitted(725, 9, 60, 40, rowWidth);
}

bool TaskTableViewCell::isReceivable(const QVariantMap &row, const QString &myUserId)
{
    return TaskInfo::text(row, QStringLiteral("userId")) != myUserId
        && TaskInfo::text(row, QStringLiteral("taskState")) == QLatin1String("1");
}

void TaskTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    TaskRowLook::paintRow(painter, option);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    for (int label = 0; label < LabelCount; ++label) {
        const QString text = TaskInfo::text(row, labelKey(Label(label)));
        // A long merchant name, or a date with its time, takes a second line rather than losing
        // its end.
        TaskRowLook::drawLines(painter, labelFrame(Label(label), option.rect.width()).translated(option.rect.topLeft()),
                               text, 2);
    }
    TaskRowLook::drawButton(painter, operateBtnFrame(option.rect.width()).translated(option.rect.topLeft()),
                            QStringLiteral("领取"),
                            isReceivable(row, m_myUserId) ? Theme::ActionBlue : TaskRowLook::IdleGrey);
    painter->restore();
}

QSize TaskTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // As wide as the list: the frames follow the width the row gets.
    return QSize(0, RowHeight);
}

#include "TreatyTableViewCell.h"

#include "RowLook.h"
#include "TreatyListModel.h"

namespace {

constexpr int BoxSize = 30;

// The columns: names, times and reasons wrap; the contact and the status stay on one line as short
// texts do. The last ends 10 points before the row does, off the screen's edge.
QList<RowPainter::Column> columnsOf(bool showsReason)
{
    return {{QString(), QString(), 0, 50, 1},
            {QStringLiteral("商户名称"), QString(), 50, 110, 2},
            {QStringLiteral("采集时间"), QString(), 160, 130, 2},
            {QStringLiteral("联系人"), QString(), 290, 90, 1},
            showsReason ? RowPainter::Column {QStringLiteral("退回原因"), QString(), 380, 110, 2}
                        : RowPainter::Column {QStringLiteral("状态"), QString(), 380, 110, 1}};
}

} // namespace

TreatyTableViewCell::TreatyTableViewCell(bool showsReason, QObject *parent)
    : RowPainter(columnsOf(showsReason), LayoutWidth, RowHeight, parent), m_showsReason(showsReason)
{
}

QRect TreatyTableViewCell::checkBtnFrame(int rowWidth)
{
    return columnFrame(columnsOf(false).at(CheckBtn), LayoutWidth, rowWidth, RowHeight);
}

QRect TreatyTableViewCell::frame(Part part, int rowWidth)
{
    // Both lists place their columns alike; only the last one's title and text differ.
    const QRect column = columnFrame(columnsOf(false).at(part), LayoutWidth, rowWidth, RowHeight);
    if (part == CheckBtn) {
        // The box keeps its size; it sits in the middle of its column.
        QRect box(0, 0, BoxSize, BoxSize);
        box.moveCenter(column.center());
        return box;
    }
    return column;
}

RowPainter::Shown TreatyTableViewCell::shown(const QModelIndex &index, int column) const
{
    static constexpr int Roles[] = {TreatyRows::CheckedRole, TreatyRows::NameRole, TreatyRows::TimeRole,
                                    TreatyRows::ContentRole, TreatyRows::StatusRole};
    if (column == CheckBtn)
        return {};
    const int role = column == StatusLabel && m_showsReason ? int(TreatyRows::ReasonRole) : Roles[column];
    return {index.data(role).toString(), columns().at(column).maxLines};
}

void TreatyTableViewCell::paintMore(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    RowLook::drawCheckBox(painter, frame(CheckBtn, option.rect.width()).translated(option.rect.topLeft()),
                          index.data(TreatyRows::CheckedRole).toBool());
}

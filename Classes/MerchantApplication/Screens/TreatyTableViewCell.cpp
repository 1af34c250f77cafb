#include "TreatyTableViewCell.h"

#include "RowLook.h"
#include "TreatyListModel.h"

#include <QPainter>

namespace {

struct PartLook
{
    int x;
    int width;
    int lines; // how many lines the text may take before it is cut
    int role;
};

// Names and times wrap; the contact, status and reason stay on one line as short texts do.
constexpr PartLook Parts[] = {
    {0, 50, 0, TreatyRows::CheckedRole},   {50, 100, 2, TreatyRows::NameRole},
    {150, 150, 2, TreatyRows::TimeRole},   {300, 100, 1, TreatyRows::ContentRole},
    // The reason takes the status's column: a wider one would run under the contact's.
    {400, 100, 1, TreatyRows::StatusRole}, {400, 100, 2, TreatyRows::ReasonRole},
};

constexpr int BoxSize = 30;

} // namespace

TreatyTableViewCell::TreatyTableViewCell(QObject *parent) : QStyledItemDelegate(parent)
{
}

QRect TreatyTableViewCell::frame(Part part, int rowWidth)
{
    if (part == CheckBtn) {
        // The box keeps its size; it sits in the middle of its column.
        QRect box(0, 0, BoxSize, BoxSize);
        box.moveCenter(checkBtnFrame(rowWidth).center());
        return box;
    }
    return RowTable::scaledColumn(Parts[part].x, Parts[part].width, double(rowWidth) / LayoutWidth, RowHeight);
}

QRect TreatyTableViewCell::checkBtnFrame(int rowWidth)
{
    return RowTable::scaledColumn(0, Parts[CheckBtn].width, double(rowWidth) / LayoutWidth, RowHeight);
}

QList<RowTable::HeaderColumn> TreatyTableViewCell::headerColumns(bool showsReason)
{
    QList<RowTable::HeaderColumn> columns {{QStringLiteral("商户名称"), 50, 100},
                                           {QStringLiteral("采集时间"), 150, 150},
                                           {QStringLiteral("联系人"), 300, 100}};
    if (showsReason)
        columns << RowTable::HeaderColumn {QStringLiteral("退回原因"), 400, 100};
    else
        columns << RowTable::HeaderColumn {QStringLiteral("状态"), 400, 100};
    return columns;
}

void TreatyTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    RowLook::paintRow(painter, option);
    const QPoint origin = option.rect.topLeft();
    const int width = option.rect.width();
    RowLook::drawCheckBox(painter, frame(CheckBtn, width).translated(origin),
                          index.data(TreatyRows::CheckedRole).toBool());
    const Part last = m_showsReason ? ReasonTextView : StatusLabel;
    for (Part part : {NameLabel, TimeLabel, ContentLabel, last})
        RowLook::drawLines(painter, frame(part, width).translated(origin), index.data(Parts[part].role).toString(),
                           Parts[part].lines);
    painter->restore();
}

QSize TreatyTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, RowHeight);
}

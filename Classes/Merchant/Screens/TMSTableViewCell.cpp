/*
 * Draws each terminal-management request as RowPainter's five columns. It replaces the state
 * column's text with the status's label and paints the "重传" button in the last column.
 * operateBtnFrame serves both the painting and the controller's tap test, so the drawn button and
 * the area that reacts to a tap always match.
 */
#include "TMSTableViewCell.h"

#include "RowLook.h"
#include "TMSRequestInfo.h"
#include "Theme.h"

TMSTableViewCell::TMSTableViewCell(QObject *parent)
    : RowPainter({{QStringLiteral("商户号"), QStringLiteral("merchNo"), 10, 130, 2},
                  {QStringLiteral("终端号"), QStringLiteral("termNo"), 140, 135, 2},
                  {QStringLiteral("SN号"), QStringLiteral("serialNo"), 275, 140, 2},
                  {QStringLiteral("状态"), QString(), 415, 90, 1},
                  {QStringLiteral("操作"), QString(), 505, 85, 1}},
                 LayoutWidth, RowHeight, parent)
{
}

QRect TMSTableViewCell::operateBtnFrame(int rowWidth) const
{
    // The button keeps its 60 x 40 at every width, in the middle of its column.
    QRect button(0, 9, 60, 40);
    // Example: in a 600-wide row the operate column is x 505, 85 wide, 58 high, so the button
    // lands at about x 518 to 577 and y 9 to 48.
    button.moveCenter(columnFrame(Operate, rowWidth).center());
    return button;
}

RowPainter::Shown TMSTableViewCell::shown(const QModelIndex &index, int column) const
{
    if (column == State)
        return {TMSRequestInfo::statusLabel(TMSRequestInfo::text(index.data(Qt::UserRole).toMap(), "status")), 1};
    return RowPainter::shown(index, column);
}

void TMSTableViewCell::paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    // The colour is chosen for each row by the same test that retransmission applies before it
    // sends.
    RowLook::drawButton(painter, operateBtnFrame(option.rect.width()).translated(option.rect.topLeft()),
                        QStringLiteral("重传"),
                        TMSRequestInfo::canRetransmit(row) ? Theme::ActionBlue : RowLook::IdleGrey);
}

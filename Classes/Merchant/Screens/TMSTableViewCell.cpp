#include "TMSTableViewCell.h"

#include "RowLook.h"
#include "TMSRequestInfo.h"
#include "Theme.h"

#include <QPainter>

TMSTableViewCell::TMSTableViewCell(QObject *parent)
    : MerchantRowCell({{"merchNo", 10, 130}, {"termNo", 145, 130}, {"serialNo", 280, 130}}, LayoutWidth, RowHeight,
                      parent)
{
}

QRect TMSTableViewCell::scaled(const QRect &frame, int rowWidth) const
{
    const double scale = double(rowWidth) / LayoutWidth;
    return QRectF(frame.x() * scale, frame.y(), frame.width() * scale, frame.height()).toRect();
}

QRect TMSTableViewCell::stateFrame(int rowWidth) const
{
    return scaled(QRect(415, 0, 85, RowHeight), rowWidth);
}

QRect TMSTableViewCell::operateBtnFrame(int rowWidth) const
{
    // The button keeps its 60 x 40 at every width, centred where the 600-wide row has it.
    const QRect placed = scaled(QRect(525, 9, 60, 40), rowWidth);
    QRect button(0, 9, 60, 40);
    button.moveCenter(placed.center());
    return button;
}

void TMSTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    MerchantRowCell::paint(painter, option, index);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    const QPoint origin = option.rect.topLeft();
    painter->save();
    painter->setPen(RowLook::TextGrey);
    QFont font = painter->font();
    font.setPixelSize(RowLook::TextPixelSize);
    painter->setFont(font);
    RowLook::drawLines(painter, stateFrame(option.rect.width()).translated(origin),
                       TMSRequestInfo::statusLabel(TMSRequestInfo::text(row, "status")), 1);
    RowLook::drawButton(painter, operateBtnFrame(option.rect.width()).translated(origin), QStringLiteral("重传"),
                        TMSRequestInfo::canRetransmit(row) ? Theme::ActionBlue : RowLook::IdleGrey);
    painter->restore();
}

#pragma once

#include "MerchantRowCell.h"

// A row of the terminal-management requests: merchant number, terminal number, serial number,
// the status's label and the "重传" button, which is blue and acts only for a request whose
// processing failed (grey and idle otherwise). The frames are given for a row 600 wide and placed
// in proportion; taps come through a RowTapFilter and operateBtnFrame tells the button apart.
class TMSTableViewCell : public MerchantRowCell
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;
    static constexpr int LayoutWidth = 600;

    explicit TMSTableViewCell(QObject *parent = nullptr);

    QRect stateFrame(int rowWidth) const;
    QRect operateBtnFrame(int rowWidth) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QRect scaled(const QRect &frame, int rowWidth) const;
};

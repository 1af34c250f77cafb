#pragma once

#include "RowPainter.h"

// A row of the terminal-management requests: merchant number, terminal number, serial number,
// the status's label and the "重传" button, which is blue and acts only for a request whose
// processing failed (grey and idle otherwise). The columns are given for a row 600 wide and spread
// over the list's full width; taps come through a RowTapFilter and operateBtnFrame tells the
// button apart.
class TMSTableViewCell : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;
    static constexpr int LayoutWidth = 600;

    enum Label { MerchNo, TermNo, SerialNo, State, Operate };

    explicit TMSTableViewCell(QObject *parent = nullptr);

    QRect stateFrame(int rowWidth) const { return columnFrame(State, rowWidth); }
    QRect operateBtnFrame(int rowWidth) const;

protected:
    Shown shown(const QModelIndex &index, int column) const override;
    void paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

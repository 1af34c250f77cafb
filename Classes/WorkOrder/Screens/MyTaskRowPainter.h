#pragma once

#include "RowPainter.h"

#include <QRect>
#include <QVariantMap>

// One row of my work orders, 58 points high: seven texts centred in their columns, in the look
// every record list shares (RowLook), the columns given for a row LayoutWidth wide and spread over
// the list's width.
class MyTaskRowPainter : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;
    static constexpr int LayoutWidth = 780;

    // The seven texts in column order.
    enum Label { MerchantName, Type, ContactPerson, PhoneNum, Address, State, Time, LabelCount };

    explicit MyTaskRowPainter(QObject *parent = nullptr);

    // Where a label sits in a row rowWidth wide.
    static QRect labelFrame(Label label, int rowWidth = LayoutWidth);
    // The text a label shows for a row, and in how many lines at most.
    static Shown shown(const QVariantMap &row, Label label);

protected:
    Shown shown(const QModelIndex &index, int column) const override;
};

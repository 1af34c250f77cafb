#pragma once

#include "RowPainter.h"

// A row of the merchant search, 58 points high: the merchant's name, number, address, contact
// and telephone, each centred in grey under its title, in the columns of a 600-point table spread
// over the list's full width; panel grey while selected.
class MerchantTableViewCell : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;
    static constexpr int LayoutWidth = 600;

    // The five labels in column order.
    enum Label { merchantNameLabel, merchantCodeLabel, merchantLocationLabel, linkManLabel, phoneNumLabel };

    explicit MerchantTableViewCell(QObject *parent = nullptr);
};

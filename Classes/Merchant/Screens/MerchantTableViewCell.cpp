#include "MerchantTableViewCell.h"

MerchantTableViewCell::MerchantTableViewCell(QObject *parent)
    : MerchantRowCell({{"name", 10, 130},
                       {"merchantNo", 145, 130},
                       {"address", 280, 130},
                       {"contactPerson", 415, 85},
                       {"tel", 505, 95}},
                      LayoutWidth, RowHeight, parent)
{
}

#include "MerchantTableViewCell.h"

// Names and addresses take a second line rather than losing their ends.
MerchantTableViewCell::MerchantTableViewCell(QObject *parent)
    : RowPainter({{QStringLiteral("商户名称"), QStringLiteral("name"), 10, 130, 2},
                  {QStringLiteral("商户编号"), QStringLiteral("merchantNo"), 140, 135, 2},
                  {QStringLiteral("商户地址"), QStringLiteral("address"), 275, 140, 2},
                  {QStringLiteral("联系人"), QStringLiteral("contactPerson"), 415, 85, 2},
                  {QStringLiteral("联系电话"), QStringLiteral("tel"), 500, 90, 2}},
                 LayoutWidth, RowHeight, parent)
{
}

/*
 * A list delegate that paints the same seven texts at fixed x positions, unscaled by the view's
 * width. For each row, paint() takes the record from Qt::UserRole and draws the shared row
 * background. It then asks shown() for each label's text and line count, using the same rules as
 * MyTaskRowPainter, and draws them in that label's frame moved to the row's top-left. sizeHint
 * reports the width up to the last column's right edge.
 */
#include "MyTaskTableViewCell.h"

#include "RowLook.h"
#include "TaskInfo.h"

#include <QPainter>

namespace {

// Each entry is a record key, an x position and a width. The gaps differ between columns:
// merchantName ends at 110, but taskTypeName starts at 135.
constexpr RowLook::Column Columns[MyTaskTableViewCell::LabelCount] = {
    {"merchantName", 10, 100},   {"taskTypeName", 135, 100}, {"contactPerson", 235, 80}, {"contactMobile", 320, 100},
    {"submerAddress", 425, 150}, {"statusInfo", 595, 75},    {"startDate", 675, 100},
};

bool isJsonNull(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

} // namespace

MyTaskTableViewCell::MyTaskTableViewCell(QObject *parent) : QStyledItemDelegate(parent)
{
}

QRect MyTaskTableViewCell::labelFrame(Label label)
{
    const RowLook::Column &column = Columns[label];
    return QRect(column.x, 0, column.width, RowHeight);
}

MyTaskTableViewCell::Shown MyTaskTableViewCell::shown(const QVariantMap &row, Label label)
{
    // The key is stored as a C string and is wrapped as QLatin1String to look it up in the map.
    const QVariant value = row.value(QLatin1String(Columns[label].key));
    Shown out;
    out.text = TaskInfo::text(value);
    const int count = RowLook::characterCount(out.text);
    switch (label) {
    case MerchantName:
    case Type:
        out.lines = count < 8 ? 1 : 2;
        break;
    case ContactPerson:
        out.lines = count < 4 ? 1 : 2;
        break;
    case PhoneNum:
        if (isJsonNull(value))
            out.text = QStringLiteral("null");
        break;
    case Address:
        if (isJsonNull(value))
            out.text = QStringLiteral("null");
        else
            out.lines = count <= 9 ? 1 : (count <= 18 ? 2 : 3);
        break;
    case State:
        break;
    case Time:
        if (isJsonNull(value))
            out.text = QStringLiteral("null");
        // A date with its time breaks between the two rather than losing the time.
        out.lines = 2;
        break;
    case LabelCount:
        break;
    }
    return out;
}

void MyTaskTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter state is saved and restored around the row, so anything RowLook changes does not
    // carry over to the next item.
    painter->save();
    RowLook::paintRow(painter, option);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    for (int label = 0; label < LabelCount; ++label) {
        const Shown text = shown(row, Label(label));
        // Frames are relative to the row. For a row whose top-left is (0,116), Address is drawn in
        // (425,116,150,58).
        RowLook::drawLines(painter, labelFrame(Label(label)).translated(option.rect.topLeft()), text.text, text.lines);
    }
    painter->restore();
}

QSize MyTaskTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // That is 675 + 100 = 775 points wide and 58 high.
    return QSize(Columns[Time].x + Columns[Time].width, RowHeight);
}

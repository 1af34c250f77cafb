/*
 * Paints the rows of my work orders through the shared RowPainter. The column table (title, record
 * key, x, width and a per-column number) goes to the base class at construction, and labelFrame
 * maps one column from the 780-wide layout onto a given row width through columnFrame. The static
 * shown() turns a record into each cell's text and line count. The override reads the record from
 * the index's Qt::UserRole data and calls that same static, so other callers get exactly what is
 * painted.
 */
#include "MyTaskRowPainter.h"

#include "RowLook.h"
#include "TaskInfo.h"

namespace {

// How many lines each text takes is decided by its length (shown); the last column ends 15 points
// before the row does, off the screen's edge.
const QList<RowPainter::Column> MyTaskColumns = {
    {QStringLiteral("商户名称"), QStringLiteral("merchantName"), 10, 110, 2},
    {QStringLiteral("类型"), QStringLiteral("taskTypeName"), 120, 100, 2},
    {QStringLiteral("联系人"), QStringLiteral("contactPerson"), 220, 85, 2},
    {QStringLiteral("联系电话"), QStringLiteral("contactMobile"), 305, 110, 1},
    {QStringLiteral("分店地址"), QStringLiteral("submerAddress"), 415, 165, 3},
    {QStringLiteral("状态"), QStringLiteral("statusInfo"), 580, 75, 1},
    {QStringLiteral("派工时间"), QStringLiteral("startDate"), 655, 110, 2},
};

// True only for a value that holds a null. A key missing from the record gives an invalid
// QVariant, which is not this type, so it stays false.
bool isJsonNull(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

} // namespace

MyTaskRowPainter::MyTaskRowPainter(QObject *parent) : RowPainter(MyTaskColumns, LayoutWidth, RowHeight, parent)
{
}

QRect MyTaskRowPainter::labelFrame(Label label, int rowWidth)
{
    return columnFrame(MyTaskColumns.at(label), LayoutWidth, rowWidth, RowHeight);
}

MyTaskRowPainter::Shown MyTaskRowPainter::shown(const QVariantMap &row, Label label)
{
    const QVariant value = row.value(MyTaskColumns.at(label).key);
    Shown out;
    out.text = TaskInfo::text(value);
    // Line counts come from this character count. A merchant name of 7 characters takes 1 line and
    // one of 8 takes 2. A contact of 3 takes 1 and one of 4 takes 2.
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
        // A null number shows the word "null" in place of the converted text, and its lines keep
        // Shown's default.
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
    // LabelCount is not a column. It is listed only so that the switch covers every enumerator.
    case LabelCount:
        break;
    }
    return out;
}

RowPainter::Shown MyTaskRowPainter::shown(const QModelIndex &index, int column) const
{
    // The column is cast to Label with no range check, so it must be one of the seven columns.
    return shown(index.data(Qt::UserRole).toMap(), Label(column));
}

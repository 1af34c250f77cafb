/*
 * Supplies the my-tasks list: a list model holding each task as a QVariantMap row, and a delegate
 * that paints seven fixed columns of a row in grey. The model hands the whole row through
 * Qt::UserRole and the merchant name through DisplayRole. The delegate's paint reads the UserRole
 * row, asks shown for each column's text and line count, and draws it with drawLines into the
 * column's frame moved to the row's rect. Column positions and widths are fixed pixels, and
 * sizeHint reaches the Time column's right edge.
 */
#include "MyTaskTableViewCell.h"

#include "TaskInfo.h"
#include "Theme.h"

#include <QPainter>
#include <QTextLayout>

MyTaskListModel::MyTaskListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void MyTaskListModel::setRows(const QVariantList &rows)
{
    // A reset rather than row inserts: views drop every index and read all rows again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int MyTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MyTaskListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an invalid QVariant instead of reaching at() out of range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::UserRole)
        return m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return TaskInfo::text(m_rows.at(index.row()).toMap(), QStringLiteral("merchantName"));
    return {};
}

namespace {

struct Column
{
    const char *key;
    int x;
    int width;
};

// One entry per Label in the enum's order, since Columns is indexed by Label; each x is a pixel
// offset from the row's left edge.
constexpr Column Columns[MyTaskTableViewCell::LabelCount] = {
    {"merchantName", 10, 100},   {"taskTypeName", 135, 100}, {"contactPerson", 235, 80}, {"contactMobile", 320, 100},
    {"submerAddress", 425, 150}, {"statusInfo", 595, 75},    {"startDate", 675, 100},
};

const QColor TextGrey(128, 128, 128);

// Characters as the user counts them: one per Chinese character, whatever its encoding takes.
int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once, so a character outside the Basic Multilingual Plane adds
        // 1, not 2; a lone surrogate counts as one.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

bool isJsonNull(const QVariant &value)
{
    // A JSON null has type Nullptr, which tells it apart from a missing key, whose QVariant is
    // invalid.
    return value.typeId() == QMetaType::Nullptr;
}

// Up to maxLines lines of text wrapped to the rect's width, the last one cut with "…" when the
// text goes on, the block centred both ways.
void drawLines(QPainter *painter, const QRect &rect, const QString &text, int maxLines)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter->font());
    QTextLayout layout(text, painter->font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Lines are taken until maxLines; the last allowed one takes all the text left, elided on the
    // right to the width, so with maxLines 1 the whole text goes on one elided line.
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << metrics.elidedText(rest, Qt::ElideRight, rect.width());
            break;
        }
        // Earlier lines drop the spaces around the break.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    const int lineHeight = metrics.height();
    // The block is centred vertically: with rect height 60 and line height 16, two lines start at
    // top + (60 - 32) / 2 = top + 14.
    int y = rect.top() + (rect.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : std::as_const(lines)) {
        painter->drawText(QRect(rect.left(), y, rect.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

} // namespace

MyTaskTableViewCell::MyTaskTableViewCell(QObject *parent) : QStyledItemDelegate(parent)
{
}

QRect MyTaskTableViewCell::labelFrame(Label label)
{
    const Column &column = Columns[label];
    return QRect(column.x, 0, column.width, RowHeight);
}

MyTaskTableViewCell::Shown MyTaskTableViewCell::shown(const QVariantMap &row, Label label)
{
    const QVariant value = row.value(QLatin1String(Columns[label].key));
    Shown out;
    out.text = TaskInfo::text(value);
    const int count = characterCount(out.text);
    switch (label) {
    case MerchantName:
    case Type:
        // Up to seven characters take one line; from eight the text gets two, elided past the
        // second.
        out.lines = count < 8 ? 1 : 2;
        break;
    case ContactPerson:
        out.lines = count < 4 ? 1 : 2;
        break;
    case PhoneNum:
        // A JSON null is shown as the word "null" rather than an empty cell.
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
    painter->save();
    // The selection is filled first so the hairline and texts are drawn over it.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, Theme::PanelGrey);
    // A hairline between rows, as a plain table draws them.
    painter->setPen(QPen(QColor(224, 224, 224), 1));
    // The hairline starts 10 pixels in, at the first column's x, and runs to the row's right edge.
    painter->drawLine(option.rect.left() + 10, option.rect.bottom(), option.rect.right(), option.rect.bottom());
    QFont font = option.font;
    font.setPixelSize(13);
    painter->setFont(font);
    painter->setPen(TextGrey);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    for (int label = 0; label < LabelCount; ++label) {
        const Shown text = shown(row, Label(label));
        // Column frames are relative to the row, so each is moved to the row's top-left before
        // drawing.
        drawLines(painter, labelFrame(Label(label)).translated(option.rect.topLeft()), text.text, text.lines);
    }
    painter->restore();
}

QSize MyTaskTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Width 775: the Time column's x 675 plus its width 100, the right edge of the last column.
    return QSize(Columns[Time].x + Columns[Time].width, RowHeight);
}

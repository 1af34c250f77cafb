/*
 * Paints the rows of the progress lookup's three lists from a fixed table of labels per Kind. Each
 * label names a key of the row's map, an x and a width given for a row layoutWidth(kind) wide, and
 * a line limit. paint() reads the row map from Qt::UserRole, scales each label's frame to the
 * row's real width through labelFrame(), and draws the key's text there. headerColumns() gives the
 * matching header titles on the same scale.
 */
#include "ScheduleTableViewCell.h"

#include "AnswerEnvelope.h"
#include "RowLook.h"

#include <QPainter>

namespace {

using Kind = ScheduleTableViewCell::Kind;

} // namespace

ScheduleTableViewCell::ScheduleTableViewCell(Kind kind, QObject *parent) : QStyledItemDelegate(parent), m_kind(kind)
{
}

int ScheduleTableViewCell::layoutWidth(Kind kind)
{
    // The search's columns take 30, 30 and 40 % of the row. The node lists' columns end by 490
    // points: given for 500, they spread over a tablet's width instead of leaving a fifth empty.
    return kind == Kind::Merchant ? 1000 : 500;
}

QList<ScheduleTableViewCell::Label> ScheduleTableViewCell::labels(Kind kind)
{
    switch (kind) {
    case Kind::Merchant:
        // Names and addresses wrap rather than lose their ends.
        return {{"merchantName", 0, 300, 3}, {"CollectTime", 300, 300, 3}, {"merchantAdress", 600, 400, 3}};
    case Kind::ProtocolNode:
        // The handler's comment is the one long text of a step.
        return {{"person", 10, 100, 1}, {"time", 115, 100, 2}, {"schedule", 230, 120, 1}, {"descr", 350, 120, 3}};
    case Kind::TaskNode:
        return {{"submerName", 0, 80, 2},  {"taskStatus", 70, 100, 1}, {"updateTime", 170, 80, 2},
                {"managerName", 250, 80, 1}, {"taskNo", 330, 80, 2},     {"submerAddress", 410, 80, 2}};
    }
    return {};
}

QList<RowTable::HeaderColumn> ScheduleTableViewCell::headerColumns(Kind kind)
{
    switch (kind) {
    case Kind::Merchant:
        return {{QStringLiteral("协议商户名称"), 0, 300}, {QStringLiteral("入网时间"), 300, 300},
                {QStringLiteral("商户地址"), 600, 400}};
    case Kind::ProtocolNode:
        return {{QStringLiteral("办理人"), 0, 100}, {QStringLiteral("办理时间"), 120, 100},
                {QStringLiteral("办理进度"), 250, 100}, {QStringLiteral("办理意见"), 350, 100}};
    case Kind::TaskNode:
        return {{QStringLiteral("分店名称"), 0, 80},   {QStringLiteral("施工状态"), 80, 80},
                {QStringLiteral("更新时间"), 160, 80}, {QStringLiteral("客户经理"), 240, 80},
                {QStringLiteral("工单号"), 320, 80},   {QStringLiteral("分店地址"), 400, 80}};
    }
    return {};
}

int ScheduleTableViewCell::headerHeight(Kind kind)
{
    return kind == Kind::Merchant ? RowTable::HeaderHeight : 30;
}

QRect ScheduleTableViewCell::labelFrame(const Label &label, Kind kind, int rowWidth)
{
    const double scale = double(rowWidth) / layoutWidth(kind);
    return QRectF(label.x * scale, 0, label.width * scale, RowHeight).toRect();
}

void ScheduleTableViewCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // save() and restore() keep the pen and font changes of each row from leaking into the next.
    painter->save();
    RowLook::paintRow(painter, option);
    const QVariantMap row = index.data(Qt::UserRole).toMap();
    for (const Label &label : labels(m_kind)) {
        // A key missing from the row gives an invalid QVariant, which goes through textOf() like
        // any other value.
        const QString text = AnswerEnvelope::textOf(row.value(QLatin1String(label.key)));
        RowLook::drawLines(painter, labelFrame(label, m_kind, option.rect.width()).translated(option.rect.topLeft()),
                           text, label.maxLines);
    }
    painter->restore();
}

QSize ScheduleTableViewCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, RowHeight);
}

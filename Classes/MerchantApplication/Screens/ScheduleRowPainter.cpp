#include "ScheduleRowPainter.h"

#include "RowTable.h"

namespace {

using Kind = ScheduleRowPainter::Kind;

QList<RowPainter::Column> scheduleColumnsOf(Kind kind)
{
    switch (kind) {
    case Kind::Merchant:
        // Names and addresses wrap rather than lose their ends.
        return {{QStringLiteral("协议商户名称"), QStringLiteral("merchantName"), 10, 290, 3},
                {QStringLiteral("入网时间"), QStringLiteral("CollectTime"), 300, 300, 3},
                {QStringLiteral("商户地址"), QStringLiteral("merchantAdress"), 600, 390, 3}};
    case Kind::ProtocolNode:
        // The handler's comment is the one long text of a step.
        return {{QStringLiteral("办理人"), QStringLiteral("person"), 5, 100, 1},
                {QStringLiteral("办理时间"), QStringLiteral("time"), 105, 120, 2},
                {QStringLiteral("办理进度"), QStringLiteral("schedule"), 225, 115, 1},
                {QStringLiteral("办理意见"), QStringLiteral("descr"), 340, 150, 3}};
    case Kind::TaskNode:
        return {{QStringLiteral("分店名称"), QStringLiteral("submerName"), 5, 80, 2},
                {QStringLiteral("施工状态"), QStringLiteral("taskStatus"), 85, 70, 1},
                {QStringLiteral("更新时间"), QStringLiteral("updateTime"), 155, 85, 2},
                {QStringLiteral("客户经理"), QStringLiteral("managerName"), 240, 70, 1},
                {QStringLiteral("工单号"), QStringLiteral("taskNo"), 310, 90, 2},
                {QStringLiteral("分店地址"), QStringLiteral("submerAddress"), 400, 90, 2}};
    }
    return {};
}

} // namespace

ScheduleRowPainter::ScheduleRowPainter(Kind kind, QObject *parent)
    : RowPainter(scheduleColumnsOf(kind), layoutWidth(kind), RowHeight, parent)
{
}

int ScheduleRowPainter::layoutWidth(Kind kind)
{
    // The search's columns take 30, 30 and 40 % of the row. The node lists' columns are given for
    // 500 points and spread over a tablet's width instead of leaving a third of it empty.
    return kind == Kind::Merchant ? 1000 : 500;
}

int ScheduleRowPainter::headerHeight(Kind kind)
{
    return kind == Kind::Merchant ? RowTable::HeaderHeight : 30;
}

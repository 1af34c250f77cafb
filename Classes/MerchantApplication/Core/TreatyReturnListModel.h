#pragma once

#include "RemoteListModel.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The returned applications as the list shows them, each row one element of the answer's
// "merchantList" with its nulls as "" (fetched by refresh), and one tick per row (0 or 1) by
// position: a tick lives
// here, not in a row's painting, so it survives scrolling. It answers the roles of TreatyRows
// (TreatyListModel.h), so the row of the saved applications paints it: name, date of collection,
// contact and the reason.
class TreatyReturnListModel : public RemoteListModel
{
    Q_OBJECT

public:
    explicit TreatyReturnListModel(QObject *parent = nullptr);

    // New rows come unticked.
    void setRows(const QVariantList &rows) override;
    QList<int> selectArr() const { return m_selectArr; }
    // Flags for every row (a list of another length is ignored).
    void setSelectArr(const QList<int> &flags);
    void setAllTicks(bool ticked);
    // Flips one row's tick; false for a row outside the list.
    bool flipTick(int row);
    // The ticked rows' "protocolId", in row order.
    QStringList tickedProtocolIds() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<int> m_selectArr;
};

#pragma once

#include "RowPainter.h"
#include "RowTable.h"

// A row of the applications lists (the saved applications, the returned ones): a tick box, then
// the merchant's name, a time, the contact and the status, painted in the look of the record lists
// from the roles of TreatyRows (TreatyListModel.h). A list that says why instead (the returned
// applications) shows the row's reason in place of the status, in the status's column, under the
// title "退回原因".
//
// The columns are given for a row LayoutWidth wide, 50 points high, and spread over the list's
// full width; the tick box keeps its size. The whole first column takes the tick: a tap there
// ticks, a tap elsewhere opens the record (the list decides, through checkBtnFrame).
class TreatyTableViewCell : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int LayoutWidth = 500;
    static constexpr int RowHeight = 50;
    static constexpr int HeaderHeight = RowTable::HeaderHeight;

    enum Part { CheckBtn, NameLabel, TimeLabel, ContentLabel, StatusLabel, ReasonTextView = StatusLabel };

    explicit TreatyTableViewCell(bool showsReason, QObject *parent = nullptr);

    // Whether the reason shows in place of the status.
    bool showsReason() const { return m_showsReason; }

    // Where a part sits in a row rowWidth wide, in the row's coordinates.
    static QRect frame(Part part, int rowWidth);
    // The area whose tap ticks (the first column, the box in its middle).
    static QRect checkBtnFrame(int rowWidth);

protected:
    Shown shown(const QModelIndex &index, int column) const override;
    void paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_showsReason;
};

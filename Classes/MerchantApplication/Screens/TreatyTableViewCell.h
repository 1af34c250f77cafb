#pragma once

#include "RowTable.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

// A row of the applications lists (the saved applications, the returned ones): a tick box, then
// the merchant's name, a time, the contact and the status, painted in the look of the record lists
// from the roles of TreatyRows (TreatyListModel.h). A list that says why instead (the returned
// applications) shows the row's reason in place of the status, in the status's column.
//
// The frames are given for a row LayoutWidth wide, 50 points high; in a wider row the text columns
// keep their proportions and the tick box its size. The whole first column takes the tick: a tap
// there ticks, a tap elsewhere opens the record (the list decides, through checkBtnFrame).
class TreatyTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int LayoutWidth = 500;
    static constexpr int RowHeight = 50;
    static constexpr int HeaderHeight = RowTable::HeaderHeight;

    enum Part { CheckBtn, NameLabel, TimeLabel, ContentLabel, StatusLabel, ReasonTextView };

    explicit TreatyTableViewCell(QObject *parent = nullptr);

    // Whether the reason shows in place of the status (hidden by default).
    bool showsReason() const { return m_showsReason; }
    void setShowsReason(bool shows) { m_showsReason = shows; }

    // Where a part sits in a row rowWidth wide, in the row's coordinates.
    static QRect frame(Part part, int rowWidth);
    // The area whose tap ticks (the first column, the box in its middle).
    static QRect checkBtnFrame(int rowWidth);
    // The list's column titles, for a header LayoutWidth wide (RowTable::setLayoutWidth).
    static QList<RowTable::HeaderColumn> headerColumns(bool showsReason = false);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_showsReason = false;
};

#pragma once

#include "RowPainter.h"

#include <QRect>
#include <QString>
#include <QVariantMap>

// One row of the work-order search, 58 points high: the number, type, merchant, state, dispatch
// time and account manager of a work order in the look of the work-order lists, and its "领取"
// button, blue where the signed-in user may receive the work order and grey (doing nothing)
// where not. The list's model is a MyTaskListModel; the button's taps come through a
// RowTapFilter (operateBtnFrame tells the button from the rest of the row).
class TaskTableViewCell : public RowPainter
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;
    // The width the row's columns are given for; a row of another width (the table fits the
    // screen) places them in proportion.
    static constexpr int LayoutWidth = 800;

    // The six labels in column order, then the button's column.
    enum Label { TaskCode, TaskType, MerchantName, State, Time, Manager, LabelCount, Operate = LabelCount };

    explicit TaskTableViewCell(QObject *parent = nullptr);

    // The signed-in user's "userId", against which the receive rule is read.
    void setMyUserId(const QString &userId) { m_myUserId = userId; }

    // Where a label sits in a row rowWidth wide.
    static QRect labelFrame(Label label, int rowWidth = LayoutWidth);
    // The key of the row a label shows.
    static QString labelKey(Label label);
    // The "领取" button, in a row rowWidth wide.
    static QRect operateBtnFrame(int rowWidth = LayoutWidth);

    // A work order another member holds that is still to do: the signed-in user may take it over.
    // Both are compared as texts, whether the back end sent them as texts or numbers.
    static bool isReceivable(const QVariantMap &row, const QString &myUserId);

protected:
    void paintMore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_myUserId;
};

#pragma once

#include "MyTaskListModel.h"

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>
#include <QVariantList>
#include <QVariantMap>

// One row of my work orders, 58 points high: seven texts centred in their columns, in the look
// every record list shares (RowLook).
class MyTaskTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 58;

    // The seven texts in column order.
    enum Label { MerchantName, Type, ContactPerson, PhoneNum, Address, State, Time, LabelCount };

    struct Shown
    {
        QString text;
        int lines = 1;
    };

    explicit MyTaskTableViewCell(QObject *parent = nullptr);

    // Where a label sits in its row, x and width as the list's columns have them.
    static QRect labelFrame(Label label);
    // The text a label shows for a row, and in how many lines at most.
    static Shown shown(const QVariantMap &row, Label label);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

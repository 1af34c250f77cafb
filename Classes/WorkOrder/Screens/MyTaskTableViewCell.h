#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QRect>
#include <QStyledItemDelegate>
#include <QVariantList>
#include <QVariantMap>

// The rows of a work-order list: list rows of the back end's answer, as they came.
class MyTaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit MyTaskListModel(QObject *parent = nullptr);

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }
    QVariantMap row(int index) const { return m_rows.value(index).toMap(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::DisplayRole: the merchant's name; Qt::UserRole: the whole row.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVariantList m_rows;
};

// One row of my work orders, 58 points high: seven texts centred in their columns, in the look
// every work-order list shares (TaskRowLook).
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

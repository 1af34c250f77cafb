#pragma once

#include "MyTaskListModel.h"

#include <QList>

// The returned work orders with one check flag per row (0 unchecked, 1 checked), by position.
class TaskReturnListModel : public MyTaskListModel
{
    Q_OBJECT

public:
    using MyTaskListModel::MyTaskListModel;

    static constexpr int SelectRole = Qt::UserRole + 1;

    // New rows come unchecked.
    void setRows(const QVariantList &rows) override;
    QList<int> selectArr() const { return m_selectArr; }
    void setSelectArr(const QList<int> &flags);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<int> m_selectArr;
};

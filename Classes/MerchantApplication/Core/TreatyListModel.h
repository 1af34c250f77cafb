#pragma once

#include "ApplicationStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rows of an applications list and their texts, the way TreatyTableViewCell paints them: a
// tick box, then name, time, contact and either the status or a reason. Any list model of
// applications answers these roles.
namespace TreatyRows {

enum Role {
    RecordRole = Qt::UserRole, // the whole record (a QVariantMap)
    CheckedRole, // bool: the row is ticked
    NameRole, // the texts of the four columns
    TimeRole,
    ContentRole,
    StatusRole,
    ReasonRole, // the text shown instead of the status where a list says why (the returned list)
};

} // namespace TreatyRows

// The saved applications: the store's records in store order, one row each, with the user's ticks.
//
// Ticks belong to the record, by its "recordId", not to a row: a ticked record stays ticked when
// its row scrolls out of view and back, and when the list is loaded again while the record is
// still stored. The list follows the store (every change any store object makes reloads it).
class TreatyListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TreatyListModel(QObject *parent = nullptr);

    // Reads the store again; ticks of records no longer stored go. The result says why the list
    // is empty when the file could not be read (a missing file is an empty store, no failure).
    StoreResult reload();

    // The rows' records with what the list shows of them (see ApplicationStore::list(): what is
    // uploaded holds only the photographs' names); RecordRole gives a row's whole record.
    const QList<TreatyInfo> &list() const { return m_list; }
    // The record of a row, as list() holds it; an empty one outside the list.
    TreatyInfo record(int row) const { return m_list.value(row); }

    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void toggle(int row) { setChecked(row, !isChecked(row)); }
    // The ticked records' ids, in list order.
    QStringList checkedIds() const;

    // Deletes these records (and their photographs) from the store. Nothing is written when none
    // is named (NotFound, with no ids) or one of them is in a running upload.
    StoreResult remove(const QStringList &recordIds);
    StoreResult removeChecked() { return remove(checkedIds()); }

    // The status column's text of a record.
    static QString statusText(const TreatyInfo &record);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    ApplicationStore *m_store;
    QList<TreatyInfo> m_list;
    QSet<QString> m_checked;
};

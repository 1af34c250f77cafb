#pragma once

#include "ApplicationStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The rows of an applications list and their texts, the way TreatyRowPainter paints them: a
// tick box, then name, time, contact and either the status or a reason. Any list model of
// applications answers these roles.
namespace TreatyRows {

enum Role {
    CheckedRole = Qt::UserRole, // bool: the row is ticked
    NameRole, // the texts of the four columns
    TimeRole,
    ContentRole,
    StatusRole,
    ReasonRole, // the text shown instead of the status where a list says why (the returned list)
};

} // namespace TreatyRows

// The saved applications of the signed-in user: the store's records in store order, one row each,
// with the user's ticks.
//
// Ticks belong to the record, by its "recordId", not to a row: a ticked record stays ticked when
// its row scrolls out of view and back, and when the list is loaded again while the record is
// still stored. The list follows the store: every change any store object makes reads it again.
//
// Reading and deleting are done on the store's worker (refresh(), remove()): with tens of
// thousands stored, the file alone is hundreds of megabytes, and its parse or a rewrite takes
// seconds the screen must not stand still for. The rows shown stay until the newer list arrives;
// a list read before the store changed is never shown but read again, and at most one read is out
// at a time. The store keeps what the list read, so that an application opened from a row is read
// alone.
class TreatyListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The status column of an application whose text was sent without an answer: the back end
    // may have it, and the next upload asks before sending it again.
    static inline const QString InDoubtText = QStringLiteral("上传待确认");

    explicit TreatyListModel(QObject *parent = nullptr);

    // Reads the store now, on this thread; ticks of records no longer stored go. The result says
    // why the list is empty when the file could not be read (a missing file is an empty store, no
    // failure). A read still out is dropped.
    StoreResult reload();
    // Reads the store on its worker; the rows change when it arrives (loaded()).
    void refresh();
    // A read is out: the rows are older than what was asked for.
    bool isLoading() const { return m_loading; }
    // Whether a store change reads the list again (the default). A screen out of view stops
    // following, and reads the list when it is shown again: with tens of thousands stored, each
    // read is seconds of a worker's time.
    void setFollowsStore(bool follows) { m_followsStore = follows; }

    // The rows' records with what the list shows of them: every field but submitDict, which the
    // list never reads.
    const QList<TreatyInfo> &list() const { return m_list; }
    // The record of a row, as list() holds it; an empty one outside the list.
    TreatyInfo record(int row) const { return m_list.value(row); }
    // Whether the text of a row's application is in doubt (sent, its answer never came).
    bool isInDoubt(int row) const { return m_inDoubt.contains(record(row).id()); }

    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void toggle(int row) { setChecked(row, !isChecked(row)); }
    // The ticked records' ids, in list order.
    QStringList checkedIds() const;

    // Deletes these records (and their photographs) from the store, on its worker; their rows go
    // when it has (removed()). Nothing is written when none is named (NotFound, with no ids, at
    // once) or one of them is in a running upload.
    void remove(const QStringList &recordIds);
    void removeChecked() { remove(checkedIds()); }

    // The status column's text of a record.
    static QString statusText(const TreatyInfo &record, bool inDoubt = false);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void loadingChanged(bool loading);
    // A read has been shown; result says why the list is empty when the store could not read it.
    void loaded(const StoreResult &result);
    // A deletion asked for has ended, its rows gone where it succeeded.
    void removed(const StoreResult &result);

private:
    // What a read of the store gives the list.
    struct Rows
    {
        StoreResult result;
        QList<TreatyInfo> list;
        QSet<QString> inDoubt;
    };
    static Rows rowsOf(StoreContents contents);

    // What a deletion leaves: the store's answer, the ids gone, and where many went, the rows,
    // ticks and marks left (worked out on the worker).
    static constexpr qsizetype MostRowsRemoved = 64;
    struct Removal
    {
        StoreResult result;
        QSet<QString> gone;
        std::optional<QList<TreatyInfo>> left;
        QSet<QString> checked;
        QSet<QString> inDoubt;
    };
    void takeRemoval(quint64 version, Removal removal);

    void startRead();
    void take(quint64 generation, Rows rows);
    void setRows(Rows rows);
    void dropRows(const QSet<QString> &gone);
    void setLoading(bool loading);

    ApplicationStore *m_store;
    QList<TreatyInfo> m_list;
    QSet<QString> m_inDoubt;
    QSet<QString> m_checked;
    // What a read dropped as out of date found wrong with the store, for the next read shown.
    StoreResult m_problem;
    // Each change of the store asks for a newer list; the rows are of generation m_shown.
    quint64 m_wanted = 0;
    quint64 m_shown = 0;
    bool m_reading = false; // a worker is reading
    bool m_loading = false;
    bool m_followsStore = true;
    // Counts every change of the rows, ticks and marks, so that what a worker worked out from
    // them is taken only while they are as it saw them.
    quint64 m_version = 0;
};

#pragma once

#include "ApplicationStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rows of an applications list and their texts, the way TreatyRowPainter paints them: a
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
// still stored. The list follows the store: every change any store object makes reads it again.
//
// Reading is done off the GUI thread (refresh()): with tens of thousands stored, the file alone
// is hundreds of megabytes and its parse takes seconds the screen must not stand still for. The
// rows shown stay until the newer list arrives; a list read before the store changed is never
// shown but read again, and at most one read is out at a time. A file the store must see to
// itself (damaged, unreadable, written by another program, or with deletions an interrupted change
// left) is read by the store, on the GUI thread, which says what it found (loaded()).
class TreatyListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TreatyListModel(QObject *parent = nullptr);

    // Reads the store now, on this thread; ticks of records no longer stored go. The result says
    // why the list is empty when the file could not be read (a missing file is an empty store, no
    // failure). A read still out is dropped.
    StoreResult reload();
    // Reads the store on a worker; the rows change when it arrives (loaded()).
    void refresh();
    // A read is out: the rows are older than what was asked for.
    bool isLoading() const { return m_loading; }
    // Whether a store change reads the list again (the default). A screen out of view stops
    // following, and reads the list when it is shown again: with tens of thousands stored, each
    // read is seconds of a worker's time.
    void setFollowsStore(bool follows) { m_followsStore = follows; }

    // The rows' records with what the list shows of them: every field but submitDict, which the
    // list never reads (see record()).
    const QList<TreatyInfo> &list() const { return m_list; }
    // The record of a row, as list() holds it; an empty one outside the list.
    TreatyInfo record(int row) const { return m_list.value(row); }

    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void toggle(int row) { setChecked(row, !isChecked(row)); }
    // The ticked records' ids, in list order.
    QStringList checkedIds() const;

    // Deletes these records (and their photographs) from the store; their rows go at once. Nothing
    // is written when none is named (NotFound, with no ids) or one of them is in a running upload.
    StoreResult remove(const QStringList &recordIds);
    StoreResult removeChecked() { return remove(checkedIds()); }

    // The status column's text of a record.
    static QString statusText(const TreatyInfo &record);

    // What a worker reads of the store file at path: the rows, or that the store must read it
    // itself. Touches nothing the store shares, so it runs on any thread.
    struct ListRead
    {
        QList<TreatyInfo> rows;
        bool needsStore = false;
        QString detail; // why the store must read it, for the log
    };
    // The file is read pieceBytes at a time where the store wrote it (see the .cpp).
    static ListRead readList(const QString &path, qint64 pieceBytes = 8 << 20);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void loadingChanged(bool loading);
    // A read has been shown; result says why the list is empty when the store could not read it.
    void loaded(const StoreResult &result);

private:
    void startRead();
    void take(quint64 generation, ListRead read);
    void setRows(QList<TreatyInfo> rows);
    void setLoading(bool loading);

    ApplicationStore *m_store;
    QList<TreatyInfo> m_list;
    QSet<QString> m_checked;
    // Each change of the store asks for a newer list; the rows are of generation m_shown.
    quint64 m_wanted = 0;
    quint64 m_shown = 0;
    bool m_reading = false; // a worker is reading
    bool m_loading = false;
    bool m_followsStore = true;
};

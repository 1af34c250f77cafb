/*
 * Keeps a list filled from back-end queries: refresh() sets Loading, takes a LatestAnswer ticket
 * and sends the request. For a success the rows are read on a worker, by the reader or by rowsOf
 * under listKey. The ticketed handler then calls take(), which replaces the rows only for a
 * success, sets the status for every outcome and emits finished.
 */
#include "RemoteListModel.h"

#include "OffThread.h"

RemoteListModel::RemoteListModel(const QString &displayKey, const QString &listKey, QObject *parent)
    : RowsModel(displayKey, parent), m_listKey(listKey)
{
}

void RemoteListModel::setRowsReader(RowsReader reader)
{
    if (!reader) {
        m_reader = nullptr;
        return;
    }
    // A RowsReader is wrapped into a Reader with nothing kept, so refresh() handles one kind of
    // reader. A null reader clears it, and rowsOf under listKey is used instead.
    m_reader = [reader = std::move(reader)](const AnswerEnvelope &answer) { return Reading {reader(answer), {}}; };
}

void RemoteListModel::setReader(Reader reader)
{
    m_reader = std::move(reader);
}

void RemoteListModel::refresh(RemoteCall::Request request)
{
    setStatus(Status::Loading, {});
    // Runs only for the newest query, whenever it comes: its answer, and for a success its rows.
    auto latest = m_latest.take([this](const RemoteCall::Result &result, std::optional<Reading> reading) {
        take(result, std::move(reading));
    });
    RemoteCall::send(this, std::move(request), [this, latest](const RemoteCall::Result &result) {
        if (result.outcome != RemoteCall::Succeeded) {
            // A non-success skips the worker and passes no reading, so take() leaves the rows
            // alone.
            latest(result, std::nullopt);
            return;
        }
        // The rows are made on a worker; the model may have gone or asked again meanwhile.
        OffThread::run(
            this,
            [result, reader = m_reader, listKey = m_listKey] {
                // The reader and listKey are copied into the worker lambda, so the worker never
                // reads the model's members. The ticket is checked only when the rows come back,
                // which means a refresh issued while they are being read drops them.
                return reader ? reader(result.answer) : Reading {RowsModel::rowsOf(result.answer, listKey), {}};
            },
            [latest, result](Reading reading) { latest(result, std::move(reading)); });
    });
}

void RemoteListModel::cancel()
{
    m_latest.dropAll();
}

void RemoteListModel::takeReading(Reading reading)
{
    setRows(reading.rows);
}

void RemoteListModel::take(const RemoteCall::Result &result, std::optional<Reading> reading)
{
    switch (result.outcome) {
    case RemoteCall::Succeeded:
        // Without a reading, an empty Reading clears the rows.
        takeReading(reading ? std::move(*reading) : Reading {});
        setStatus(Status::Loaded, result.statusInfo());
        break;
    case RemoteCall::Refused:
        setStatus(Status::Refused, result.statusInfo());
        break;
    case RemoteCall::Failed:
        setStatus(Status::Failed, result.statusInfo());
        break;
    case RemoteCall::Expired:
        setStatus(Status::Expired, result.statusInfo());
        break;
    }
    Q_EMIT finished(result);
}

void RemoteListModel::setStatus(Status status, const QString &text)
{
    // The text is stored on every call, but the signal fires only when the status differs: a
    // second Refused with a new text changes statusText silently.
    const bool changed = status != m_status;
    m_status = status;
    m_statusText = text;
    if (changed)
        Q_EMIT statusChanged(status);
}

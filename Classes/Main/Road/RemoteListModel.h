#pragma once

#include "RemoteCall.h"
#include "RowsModel.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// A list the back end answers that fetches its own rows: refresh(request) sends the query, and
// only the answer to the newest one is taken (a late answer to an earlier query is dropped). A
// success replaces the rows; a refusal, a failure or an expired sign-in keeps the rows shown and
// says why in its status. -1 goes to the session, as for every request (RemoteCall).
//
// The rows of a long answer are made off the GUI thread, so that a list of tens of thousands of
// rows does not stop the screen while they are read.
class RemoteListModel : public RowsModel
{
    Q_OBJECT

public:
    enum class Status {
        // Nothing asked yet.
        Idle,
        // A query is out.
        Loading,
        // The rows are the newest answer's.
        Loaded,
        // The back end said no; the rows are the last ones taken.
        Refused,
        // No answer, or none that could be read; the rows are the last ones taken.
        Failed,
        // The sign-in has expired (the session has acted on it); the rows are the last ones taken.
        Expired,
    };
    Q_ENUM(Status)

    // The rows of a successful answer. It runs on a worker thread: it reads the answer only.
    using RowsReader = std::function<QVariantList(const AnswerEnvelope &answer)>;

    // What a list makes of a successful answer on the worker: its rows, and what else it keeps of
    // them (the rows sorted into parts, say), which it takes on the GUI thread (takeReading).
    struct Reading
    {
        QVariantList rows;
        QVariant kept;
    };
    using Reader = std::function<Reading(const AnswerEnvelope &answer)>;

    // listKey: the list of the answer that holds the rows (RowsModel::rowsOf).
    RemoteListModel(const QString &displayKey, const QString &listKey, QObject *parent = nullptr);

    // How the rows are read from a successful answer, in place of the list under listKey.
    void setRowsReader(RowsReader reader);
    // The same, for a list that keeps more of an answer than its rows.
    void setReader(Reader reader);

    // Sends the query; the answer to any earlier one is dropped from now on.
    void refresh(RemoteCall::Request request);
    // Answers still out are dropped; the status is left as it stands.
    void cancel();

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::Loading; }
    // What the user reads of the last answer: the back end's text (of a success too, which may be
    // empty), or the request's failure text; empty while loading and before the first answer.
    QString statusText() const { return m_statusText; }

Q_SIGNALS:
    void statusChanged(RemoteListModel::Status status);
    // The newest query's answer has been taken: the rows are in place (or kept) and the status
    // says what came. result carries the whole answer.
    void finished(const RemoteCall::Result &result);

protected:
    // The newest successful answer as the reader made it, on the GUI thread, before finished: its
    // rows replace the list's.
    virtual void takeReading(Reading reading);

private:
    void take(const RemoteCall::Result &result, std::optional<Reading> reading);
    void setStatus(Status status, const QString &text);

    QString m_listKey;
    Reader m_reader;
    Status m_status = Status::Idle;
    QString m_statusText;
    // An answer, or rows made, for an older query are dropped.
    LatestAnswer m_latest;
};

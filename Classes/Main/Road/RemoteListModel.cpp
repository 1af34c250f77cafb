#include "RemoteListModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

RemoteListModel::RemoteListModel(const QString &displayKey, const QString &listKey, QObject *parent)
    : RowsModel(displayKey, parent), m_listKey(listKey)
{
}

void RemoteListModel::setRowsReader(RowsReader reader)
{
    m_reader = std::move(reader);
}

void RemoteListModel::refresh(RemoteCall::Request request)
{
    setStatus(Status::Loading, {});
    // Runs only for the newest query, whenever it comes: its answer, and for a success its rows.
    auto latest = m_latest.take([this](const RemoteCall::Result &result, const std::optional<QVariantList> &rows) {
        take(result, rows);
    });
    RemoteCall::send(this, std::move(request), [this, latest](const RemoteCall::Result &result) {
        if (result.outcome != RemoteCall::Succeeded) {
            latest(result, std::nullopt);
            return;
        }
        // The rows are made on a worker and handed back through the application object, which
        // lives on this thread as long as there are answers: the model itself is looked at only
        // there, where it may have gone or asked again meanwhile.
        const QPointer<RemoteListModel> self(this);
        QThreadPool::globalInstance()->start([self, latest, result, reader = m_reader, listKey = m_listKey] {
            QVariantList rows = reader ? reader(result.answer) : RowsModel::rowsOf(result.answer, listKey);
            QObject *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [self, latest, result, rows = std::move(rows)] {
                    if (self)
                        latest(result, rows);
                },
                Qt::QueuedConnection);
        });
    });
}

void RemoteListModel::cancel()
{
    m_latest.dropAll();
}

void RemoteListModel::take(const RemoteCall::Result &result, const std::optional<QVariantList> &rows)
{
    switch (result.outcome) {
    case RemoteCall::Succeeded:
        setRows(rows.value_or(QVariantList()));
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
    const bool changed = status != m_status;
    m_status = status;
    m_statusText = text;
    if (changed)
        Q_EMIT statusChanged(status);
}

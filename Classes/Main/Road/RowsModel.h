#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;

// The rows of a list the back end answered, as they came: each row a record under the server's
// own field names. A list of any subsystem starts from it and adds what its rows need (a check
// flag per row, say); widget-free, so that list models can sit beside the records.
class RowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // displayKey: the field a row shows as Qt::DisplayRole (none: no display text).
    explicit RowsModel(const QString &displayKey, QObject *parent = nullptr);

    // The rows of a list answer (under listKey), each with its nulls as empty texts; an answer
    // without that list has no rows.
    static QVariantList rowsOf(const AnswerEnvelope &answer, const QString &listKey);

    // A list that keeps something per row (a tick) sets it afresh here.
    virtual void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }
    // The row at index; an empty record outside the list.
    QVariantMap row(int index) const { return m_rows.value(index).toMap(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::DisplayRole: the row's displayKey as a text; Qt::UserRole: the whole row.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_displayKey;
    QVariantList m_rows;
};

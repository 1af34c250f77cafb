#pragma once

#include <QPointer>
#include <QString>
#include <QValidator>

class QLineEdit;

// Holds a field to a number of characters the way the form counts them (CollectInput::accepts):
// a change that would make the text too long is refused whole, typed or pasted; a deletion is
// always taken. Text the program sets (a stored application's) is shown as it is. Made for the
// field, whose validator it becomes and with which it goes.
class CollectFieldLimit : public QValidator
{
    Q_OBJECT

public:
    CollectFieldLimit(QLineEdit *field, int limit);

    int limit() const { return m_limit; }
    State validate(QString &input, int &pos) const override;

private:
    QPointer<QLineEdit> m_field;
    int m_limit;
    // The field's text before the change being checked.
    QString m_before;
};

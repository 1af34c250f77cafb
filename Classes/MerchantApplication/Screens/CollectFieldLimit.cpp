#include "CollectFieldLimit.h"

#include "CollectInput.h"

#include <QLineEdit>

CollectFieldLimit::CollectFieldLimit(QLineEdit *field, int limit)
    : QValidator(field), m_field(field), m_limit(limit), m_before(field->text())
{
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

QValidator::State CollectFieldLimit::validate(QString &input, int &) const
{
    // The field is unmodified while the program sets its text (its undo history starts afresh
    // there); only what the user does to it is counted.
    if (!m_field || !m_field->isModified())
        return Acceptable;
    return CollectInput::accepts(m_before, input, m_limit) ? Acceptable : Invalid;
}

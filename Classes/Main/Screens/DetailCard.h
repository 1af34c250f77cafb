#pragma once

#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

// A detail screen's fields: each a label over the box that shows its value.
namespace DetailCard {

// The label of a field.
QLabel *label(const QString &text, QWidget *parent);

// The box that shows a field's value: read-only, wrapping, in light grey on white within a thin
// border.
QPlainTextEdit *valueView(const QString &name, QWidget *parent);

} // namespace DetailCard

#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

// A detail screen's fields: each a label over the box that shows its value.
namespace DetailCard {

inline const QColor LabelColor {60, 60, 60};
inline const QColor ValueColor {120, 120, 120};
inline const QColor BorderColor {200, 200, 200};
constexpr int PixelSize = 17;

// The label of a field.
QLabel *label(const QString &text, QWidget *parent);

// The box that shows a field's value: read-only, wrapping, in light grey on white within a thin
// border.
QPlainTextEdit *valueView(const QString &name, QWidget *parent);

} // namespace DetailCard

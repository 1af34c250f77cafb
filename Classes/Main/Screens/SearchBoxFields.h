#pragma once

#include <QString>

class DIYSelectField;
class DIYTextField;
class DIYSelectFieldDelegate;
class QWidget;

// The fields of a search screen's pop-up box, in the look the search boxes share.
namespace SearchBoxFields {

// A white select field with its tag, name and image at the right ("date.png", "down_dark0"),
// telling delegate of its touches.
DIYSelectField *selectField(int tag, const QString &name, const QString &image, DIYSelectFieldDelegate *delegate);

// A white text field with its name and placeholder.
DIYTextField *textField(const QString &name, const QString &placeholder);

// A field's caption in light grey at its right, before its image: the box's rows carry no labels
// of their own. The field must have its size in the box already.
void addCaption(QWidget *field, const QString &caption);

} // namespace SearchBoxFields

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


} // namespace SearchBoxFields

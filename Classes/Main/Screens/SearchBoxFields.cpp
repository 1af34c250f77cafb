#include "SearchBoxFields.h"

#include "DIYSelectField.h"
#include "DIYTextField.h"
#include "Image.h"
#include "ScreenLook.h"

#include <QLabel>

namespace SearchBoxFields {

DIYSelectField *selectField(int tag, const QString &name, const QString &image, DIYSelectFieldDelegate *delegate)
{
    auto *field = new DIYSelectField;
    field->setObjectName(name);
    field->setTag(tag);
    field->setImage(Image::named(image));
    field->setDelegate(delegate);
    ScreenLook::fill(field, Qt::white);
    return field;
}

DIYTextField *textField(const QString &name, const QString &placeholder)
{
    auto *field = new DIYTextField;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    QPalette white = field->palette();
    white.setColor(QPalette::Base, Qt::white);
    field->setPalette(white);
    return field;
}

} // namespace SearchBoxFields

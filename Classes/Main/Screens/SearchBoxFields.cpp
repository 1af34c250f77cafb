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

void addCaption(QWidget *field, const QString &caption)
{
    auto *label = new QLabel(caption, field);
    label->setObjectName(QStringLiteral("caption"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ScreenLook::setTextLook(label, QColor(150, 150, 150), 15);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int right = field->width() - DIYSelectField::ImageSize - DIYSelectField::ImageMargin - 10;
    label->setGeometry(right - 120, 0, 120, field->height());
    label->show();
}

} // namespace SearchBoxFields

/*
 * Builds a search screen's pop-up box and its fields. A screen makes its select, text and date
 * fields, passes them to box in the order they stand, then drives the box: openList for a field's
 * choices, showListOpen for its arrow, toggle from the search button and followKeyboard as the
 * screen comes and goes. The helpers that take a box or field do nothing when it is null.
 */
#include "SearchBoxFields.h"

#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DIYTextField.h"
#include "Formats.h"
#include "Image.h"
#include "ScreenLook.h"

#include <QDate>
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
    // The text field is made white through its palette's Base colour, where the select fields use
    // ScreenLook::fill.
    QPalette white = field->palette();
    white.setColor(QPalette::Base, Qt::white);
    field->setPalette(white);
    return field;
}

DIYSelectField *dateField(int tag, const QString &name, const QString &caption, DIYSelectFieldDelegate *delegate)
{
    DIYSelectField *field = selectField(tag, name, QStringLiteral("date.png"), delegate);
    // Both dates start on today: the caption says which is which.
    field->setCaption(caption);
    field->setTitle(Formats::day(QDate::currentDate()));
    return field;
}

DIYMessageGetBox *box(QWidget *screen, const QList<QWidget *> &rows, DIYMessageGetBoxDelegate *delegate, Shown shown)
{
    auto *box = new DIYMessageGetBox(screen->rect(), int(rows.size()), screen);
    box->setObjectName(QStringLiteral("msgBox"));
    // Places are counted from 1: the first row goes to location 1, the third to location 3.
    int location = 1;
    for (QWidget *row : rows) {
        // Any row that is not a select field is handed over as a line edit.
        if (auto *select = qobject_cast<DIYSelectField *>(row))
            box->addDIYSelectFieldWithField(select, location);
        else
            box->addTextFieldWithField(qobject_cast<QLineEdit *>(row), location);
        ++location;
    }
    box->setDelegate(delegate);
    if (shown == Shown::Shown)
        box->BoxShow();
    else
        box->BoxHidden();
    return box;
}

DIYSelectView *openList(DIYSelectView *list, const QStringList &names, int tag, const QString &name,
                        QWidget *screen, DIYSelectViewDelegate *delegate)
{
    // Only a null list is built. A list passed back keeps the names, tag and delegate it was made
    // with, so the names given on later calls are not used.
    if (!list) {
        list = new DIYSelectView(names, screen->size(), screen);
        list->setObjectName(name);
        list->setTag(tag);
        list->setDelegate(delegate);
    }
    list->show();
    list->raise();
    return list;
}

void showListOpen(DIYSelectField *field, bool open)
{
    if (field)
        field->setImage(Image::named(open ? QStringLiteral("down_dark1") : QStringLiteral("down_dark0")));
}

void followKeyboard(DIYMessageGetBox *box, bool screenShown)
{
    if (!box)
        return;
    // A keyboard of the screen above must not move a box nobody sees; back on the screen, typing
    // in the box lifts it above the keyboard again.
    if (screenShown)
        box->addNotification();
    else
        box->removeNotification();
}

void toggle(DIYMessageGetBox *box)
{
    if (!box)
        return;
    if (box->isHidden())
        box->BoxShow();
    else
        box->BoxHidden();
}

} // namespace SearchBoxFields

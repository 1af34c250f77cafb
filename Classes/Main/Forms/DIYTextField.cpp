#include "DIYTextField.h"

#include "Theme.h"

#include <QPainter>

namespace {

// QLineEdit keeps this much room between its contents rectangle and the text on its own.
constexpr int LineEditInnerMargin = 2;


} // namespace

DIYTextField::DIYTextField(QWidget *parent) : QLineEdit(parent)
{
    // The border is our own; the style's frame would add its own padding and look.
    setFrame(false);
    // The size of the select field's text, so that a form reads as one.
    QFont textFont = font();
    textFont.setPixelSize(15);
    setFont(textFont);
    const int margin = TextInset - LineEditInnerMargin;
    setTextMargins(margin, 0, margin, 0);
}

DIYTextField::DIYTextField(const QRect &frame, QWidget *parent) : DIYTextField(parent)
{
    setGeometry(frame);
}

QRect DIYTextField::textRect() const
{
    return rect().adjusted(TextInset, 0, -TextInset, 0);
}

void DIYTextField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    Theme::paintHairlineBorder(painter, this);
}

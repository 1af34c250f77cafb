/*
 * Gives screen widgets their look through palette and font instead of style sheets, and adds a
 * QPushButton subclass that paints its own fill, border and title. paintedButton is where those
 * buttons are made, and actionButton fixes their colours to the action blue with no border.
 */
#include "ScreenLook.h"

#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ScreenLook {

void fill(QWidget *widget, const QColor &color)
{
    // Without autoFillBackground a plain widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is set before the text, so markup-like text is shown as its characters.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void setTextLook(QWidget *widget, const QColor &color, int pixelSize)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void setBoxLook(QFrame *box, const QColor &borderColor, const QColor &textColor, int pixelSize)
{
    // setTextLook runs first and sets WindowText to textColor; the later WindowText then takes
    // borderColor for the frame line while Text keeps textColor. Reversing the order would lose
    // the border colour.
    setTextLook(box, textColor, pixelSize);
    // A plain frame is drawn in the window-text colour; the text takes the text colour.
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Plain);
    box->setLineWidth(1);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, borderColor);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    box->setPalette(p);
}

namespace {

class PaintedButton : public QPushButton
{
public:
    PaintedButton(const QString &title, const ButtonLook &look, QWidget *parent)
        : QPushButton(title, parent), m_look(look)
    {
        QFont f = font();
        f.setPixelSize(look.pixelSize);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Disabled wins over pressed, and pressed wins over the normal fill.
        painter.fillRect(rect(), !isEnabled() ? DisabledFill : isDown() ? m_look.pressedFill : m_look.fill);
        if (m_look.borderColor.isValid()) {
            painter.setPen(m_look.borderColor);
            // Pulling the right and bottom edges in by one keeps the one-pixel line inside the
            // widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        painter.setPen(m_look.textColor);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static inline const QColor DisabledFill {170, 170, 170};
    ButtonLook m_look;
};

} // namespace

QPushButton *paintedButton(const QString &title, const ButtonLook &look, QWidget *parent)
{
    auto *button = new PaintedButton(title, look, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize)
{
    // The invalid border colour means no border line is drawn.
    return paintedButton(title, {Theme::ActionBlue, QColor(0x40, 0x63, 0xa8), Qt::white, QColor(), pixelSize}, parent);
}

} // namespace ScreenLook

#include "ScreenLook.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>

namespace ScreenLook {

void fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize)
{
    auto *button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: %2px; }"
                                         "QPushButton:pressed { background: #4063a8; }")
                              .arg(Theme::ActionBlue.name())
                              .arg(pixelSize));
    return button;
}

} // namespace ScreenLook

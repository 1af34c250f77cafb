/*
 * Makes the app's bar buttons as new QPushButtons, each set up the same way: named for lookup, a
 * pointing-hand cursor, and no keyboard focus. item and back are made without a parent, and the
 * bar or layout they are added to takes them over. onDarkBar is made under the given parent and
 * styled by a style sheet.
 */
#include "BarButton.h"

#include "Image.h"

#include <QIcon>
#include <QPushButton>

namespace BarButton {

QPushButton *item(const QString &objectName, const QString &title, const QString &iconName)
{
    // No parent: adding it to a bar or layout reparents it.
    auto *button = new QPushButton(title);
    button->setObjectName(objectName);
    // An empty iconName gives a text-only button.
    if (!iconName.isEmpty()) {
        button->setIcon(QIcon(Image::named(iconName)));
        button->setIconSize(QSize(22, 22));
    }
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *back(const QString &objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(objectName);
    // The fixed size matches the icon size, so the picture fills the button, which has no title.
    button->setFixedSize(56, 22);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("返回"));
    button->setIcon(QIcon(Image::named(QStringLiteral("backBg.png"))));
    button->setIconSize(QSize(56, 22));
    return button;
}

QPushButton *onDarkBar(const QString &objectName, const QString &title, QWidget *parent, const QColor &color)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setMinimumSize(120, 56);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(20);
    button->setFont(font);
    // color.name() gives "#rrggbb", so any alpha is dropped; Qt::white gives "#ffffff".
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }"
                                         "QPushButton:pressed { color: #999999; }"
                                         "QPushButton:disabled { color: #666666; }")
                              .arg(color.name()));
    return button;
}

} // namespace BarButton

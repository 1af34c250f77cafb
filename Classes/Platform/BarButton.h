#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// The buttons of bars, made in one way.
//
//     setRightBarButtons({BarButton::item(QStringLiteral("mapButton"), QStringLiteral("地图"))});
//     m_back = BarButton::onDarkBar(QStringLiteral("backButton"), QStringLiteral("返回"), m_bar);
namespace BarButton {

// An item of the navigation bar (ViewController::setLeftBarButtons / setRightBarButtons): its
// title, its icon when iconName names an image (22 points), named for tests and tools. It takes
// no keyboard focus: a tap on it does not end typing in a field. The bar gives it its colours.
QPushButton *item(const QString &objectName, const QString &title, const QString &iconName = QString());

// The back item of a screen that does something of its own before it goes back: the picture
// "backBg.png", 56 x 22 points, flat, in place of the bar's own back button (setLeftBarButtons).
QPushButton *back(const QString &objectName);

// A text button of a screen's own dark bar (the camera's, the photo viewer's): flat, in color,
// darker while pressed and grey while it cannot act.
QPushButton *onDarkBar(const QString &objectName, const QString &title, QWidget *parent,
                       const QColor &color = Qt::white);

} // namespace BarButton

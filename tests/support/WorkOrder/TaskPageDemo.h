#pragma once

#include <QStringList>
#include <QVariantList>

class QWidget;

// The perform screen's pages filled as a user meets them on site, from the sandbox's demo work
// order (for the screenshot tests and the screen gallery).
namespace TaskPageDemo {

// The pages by name ("TaskFeedBackView", "SatisfactionBackView", ..., "DefineView").
QStringList names();

// A step name for the page, as the template names it ("施工反馈", ...).
QString stepName(const QString &name);

// Makes the page name in parent at frame, filled with demo data; null for an unknown name.
QWidget *make(const QString &name, QWidget *parent, const QRect &frame);

// The demo work order (the sandbox's first, a terminal exchange with two terminals).
QVariantMap workOrder();

// A form of every kind of element, as the back end defines one.
QVariantList defineElements();

} // namespace TaskPageDemo

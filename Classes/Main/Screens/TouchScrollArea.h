#pragma once

#include <QScrollArea>
#include <QString>

// A container scrolled by touch and wheel, without scroll bars (a list wider than the screen
// sideways, a detail's fields down); its content is placed by the screen, not resized to it, and
// the screen's own background shows through.
class TouchScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    TouchScrollArea(QWidget *parent, const QString &name);
};

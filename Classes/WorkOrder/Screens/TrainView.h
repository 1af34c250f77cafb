#pragma once

#include "EmptyTaskPage.h"

// The training step of a work order: nothing to fill in.
class TrainView : public EmptyTaskPage
{
    Q_OBJECT

public:
    static TrainView *trainView(QWidget *parent = nullptr) { return new TrainView(parent); }
    explicit TrainView(QWidget *parent = nullptr) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("TrainView"));
    }
};

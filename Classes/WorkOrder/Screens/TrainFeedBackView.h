#pragma once

#include "EmptyTaskPage.h"

// The training-feedback step of a work order: nothing to fill in.
class TrainFeedBackView : public EmptyTaskPage
{
    Q_OBJECT

public:
    static TrainFeedBackView *trainFeedBackView(QWidget *parent = nullptr) { return new TrainFeedBackView(parent); }
    explicit TrainFeedBackView(QWidget *parent = nullptr) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("TrainFeedBackView"));
    }
};

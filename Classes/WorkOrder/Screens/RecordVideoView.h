#pragma once

#include "EmptyTaskPage.h"

// The video step of a work order: nothing to fill in.
class RecordVideoView : public EmptyTaskPage
{
    Q_OBJECT

public:
    static RecordVideoView *recordVideoView(QWidget *parent = nullptr) { return new RecordVideoView(parent); }
    explicit RecordVideoView(QWidget *parent = nullptr) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("RecordVideoView"));
    }
};

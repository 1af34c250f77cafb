#pragma once

#include "EmptyTaskPage.h"

// The questionnaire step of a work order: nothing to fill in.
class QuestionView : public EmptyTaskPage
{
    Q_OBJECT

public:
    static QuestionView *questionView(QWidget *parent = nullptr) { return new QuestionView(parent); }
    explicit QuestionView(QWidget *parent = nullptr) : EmptyTaskPage(parent)
    {
        setObjectName(QStringLiteral("QuestionView"));
    }
};

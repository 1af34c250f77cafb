#pragma once

#include "TaskPage.h"

class QLabel;

// A step of the work order with nothing to fill in (training, training feedback, questionnaire,
// video): the page says so, so that the user moves on. It adds nothing to the submission.
class EmptyTaskPage : public TaskPage
{
    Q_OBJECT

public:
    QLabel *noteLabel() const { return m_noteLabel; }

protected:
    explicit EmptyTaskPage(QWidget *parent);
    void layoutPage() override;

private:
    QLabel *m_noteLabel;
};

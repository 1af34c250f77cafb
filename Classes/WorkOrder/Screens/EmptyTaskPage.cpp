/*
 * Shows a single centred grey caption saying the step needs no input, as wide as the page less 15
 * points on each side.
 */
#include "EmptyTaskPage.h"

#include "TaskScreens.h"

#include <QLabel>

EmptyTaskPage::EmptyTaskPage(QWidget *parent)
    : TaskPage(parent), m_noteLabel(TaskPages::caption(QStringLiteral("本环节无需填写内容"), this))
{
    m_noteLabel->setObjectName(QStringLiteral("noteLabel"));
    m_noteLabel->setAlignment(Qt::AlignCenter);
    TaskScreens::setTextLook(m_noteLabel, QColor(128, 128, 128), 17);
    layoutPage();
}

void EmptyTaskPage::layoutPage()
{
    m_noteLabel->setGeometry(15, 40, qMax(0, width() - 30), 30);
}

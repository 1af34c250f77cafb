#include "EmptyTaskPage.h"

#include <QLabel>

EmptyTaskPage::EmptyTaskPage(QWidget *parent)
    : TaskPage(parent), m_noteLabel(TaskPages::caption(QStringLiteral("本环节无需填写内容"), this))
{
    m_noteLabel->setObjectName(QStringLiteral("noteLabel"));
    m_noteLabel->setAlignment(Qt::AlignCenter);
    m_noteLabel->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128); font-size: 17px;"));
    layoutPage();
}

void EmptyTaskPage::layoutPage()
{
    m_noteLabel->setGeometry(15, 40, qMax(0, width() - 30), 30);
}

/*
 * Guards a form's back item. The guard is owned by the screen and puts its own back item in place
 * of the bar's left button. Each tap runs tryLeave, which asks the form what it holds and then
 * either leaves at once or opens one alert. m_question tracks that alert until it is answered.
 */
#include "UnsavedWork.h"

#include "AlertView.h"
#include "BarButton.h"
#include "ViewController.h"

#include <QPushButton>

QString UnsavedWork::message(Holds holds)
{
    return holds == Holds::TypedAndPhotos ? QStringLiteral("返回将放弃本次填写的内容和拍摄的照片")
                                          : QStringLiteral("返回将放弃本次填写的内容");
}

UnsavedWork::UnsavedWork(ViewController *screen, Asked holds, Leave leave)
    : QObject(screen), m_holds(std::move(holds)), m_leave(std::move(leave))
{
    setObjectName(QStringLiteral("unsavedWork"));
    m_back = BarButton::back(QStringLiteral("rebackBtn"));
    connect(m_back, &QPushButton::clicked, this, &UnsavedWork::tryLeave);
    screen->setLeftBarButtons({m_back});
}

UnsavedWork *UnsavedWork::guard(ViewController *screen, Asked holds, Leave leave)
{
    return new UnsavedWork(screen, std::move(holds), std::move(leave));
}

void UnsavedWork::tryLeave()
{
    if (m_question)
        return;
    // A guard given no holds function treats the form as empty and leaves at once.
    const Holds holds = m_holds ? m_holds() : Holds::Nothing;
    if (holds == Holds::Nothing) {
        if (m_leave)
            m_leave();
        return;
    }
    // Nothing typed or taken goes without the user's word.
    auto *alert = new AlertView(Title, message(holds), KeepEditing, {Discard});
    m_question = alert;
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert](int index) {
        // Answered: the alert goes (later), and the next tap may ask again.
        m_question = nullptr;
        // The answer is matched by title, so only "放弃" leaves, and "继续编辑" just closes the alert.
        if (alert->buttonTitleAtIndex(index) == Discard && m_leave)
            m_leave();
    });
    alert->show();
}

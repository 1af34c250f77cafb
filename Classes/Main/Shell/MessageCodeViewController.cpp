/*
 * Builds the SMS code screen on load and runs the send button's countdown. TimeButton resets the
 * count, makes the one timer on first use, starts it and ticks at once. Each tick shows the
 * remaining seconds in the disabled button's title and counts down. A tick at zero stops the timer
 * and restores the send title. The confirm action does nothing.
 */
#include "MessageCodeViewController.h"

#include "Theme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString SendTitle = QStringLiteral("发送验证码");
}

MessageCodeViewController::MessageCodeViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("MessageCodeViewController"));
    setTitle(QStringLiteral("短信验证"));
}

void MessageCodeViewController::viewDidLoad()
{
    buildView();
}

void MessageCodeViewController::buildView()
{
    const int w = width();
    // The row height comes from the size at load time and is not recomputed on resize. For
    // example, a height of 786 gives (786 − 66) / 12 = 60.
    const int c = (height() - 66) / 12;

    m_codeField = new QLineEdit(this);
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->setGeometry(15, 166, w / 2, c);
    m_codeField->setFrame(false);
    m_codeField->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; font-size: 17px; padding: 0 5px; }"));
    m_codeField->setInputMethodHints(Qt::ImhDigitsOnly);

    m_sendButton = new QPushButton(SendTitle, this);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setGeometry(w / 2 + 35, 166, 140, c);
    m_sendButton->setFocusPolicy(Qt::NoFocus);
    // While it waits, the paler button and its title say how long.
    m_sendButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " font-size: 15px; }"
                                               "QPushButton:disabled { background: #9fb3dc; }")
                                    .arg(Theme::ActionBlue.name()));
    connect(m_sendButton, &QPushButton::clicked, this, &MessageCodeViewController::TimeButton);

    m_confirmButton = new QPushButton(QStringLiteral("确认"), this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setGeometry(15, 166 + c + 20, 320, 44);
    m_confirmButton->setFocusPolicy(Qt::NoFocus);
    m_confirmButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " font-size: 17px; }")
                                       .arg(Theme::ActionBlue.name()));
    // The confirm action is tied to the press itself, not to the release.
    connect(m_confirmButton, &QPushButton::pressed, this, &MessageCodeViewController::confirmbtn);
}

bool MessageCodeViewController::isCounting() const
{
    return m_timer && m_timer->isActive();
}

void MessageCodeViewController::TimeButton()
{
    m_countdown = CountdownSeconds;
    // A second tap reuses the same timer, so no second timeout connection is ever added.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &MessageCodeViewController::tick);
    }
    // Calling start on an active timer restarts it, so a new tap restarts the wait from the full
    // count.
    m_timer->start(m_tickIntervalMs);
    // The first tick comes at once.
    tick();
}

void MessageCodeViewController::tick()
{
    // With the count at 10, ticks show 10 down to 1. The eleventh tick sees 0, stops the timer and
    // enables the button again, ten intervals after the tap.
    if (m_countdown < 1) {
        if (m_timer)
            m_timer->stop();
        m_sendButton->setText(SendTitle);
        m_sendButton->setEnabled(true);
        return;
    }
    // The seconds are shown as two digits, so 5 reads "05秒后重新发送". The % 60 only changes counts
    // above 59.
    m_sendButton->setText(QStringLiteral("%1秒后重新发送").arg(m_countdown % 60, 2, 10, QLatin1Char('0')));
    m_sendButton->setEnabled(false);
    --m_countdown;
}

void MessageCodeViewController::confirmbtn()
{
}

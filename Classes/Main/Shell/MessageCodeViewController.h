#pragma once

#include "ViewController.h"

class QLineEdit;
class QPushButton;
class QTimer;

// A screen for entering a code sent by SMS: the code field, a send button that then waits ten
// seconds before it can be used again, counting down in its title, and a confirm button. It sends
// and checks nothing itself.
class MessageCodeViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MessageCodeViewController(QWidget *parent = nullptr);

    QPushButton *sendButton() const { return m_sendButton; }
    // The whole seconds still to wait.
    int countdown() const { return m_countdown; }
    bool isCounting() const;

    // The time between two ticks of the countdown (1 s; tests shorten or stretch it).
    void setTickInterval(int ms) { m_tickIntervalMs = ms; }

    static constexpr int CountdownSeconds = 10;

public Q_SLOTS:
    // The send button's action: starts the countdown.
    void TimeButton();
    // The confirm button's action.
    void confirmbtn();
    // One second of the countdown.
    void tick();

protected:
    void viewDidLoad() override;

private:
    void buildView();

    QLineEdit *m_codeField = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QTimer *m_timer = nullptr;
    int m_countdown = 0;
    int m_tickIntervalMs = 1000;
};

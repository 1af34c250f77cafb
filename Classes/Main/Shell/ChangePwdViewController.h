#pragma once

#include "ViewController.h"

#include <QPointer>

class DIYTextField;
class KeyboardLift;
class ProgressHud;
class QLabel;
class QPushButton;

// The change of the signed-in user's password: the old one, the new one and its confirmation are
// checked here, sent to the back end, and on success the stored password is replaced, so that the
// next gesture sign-in sends the new one.
class ChangePwdViewController : public ViewController
{
    Q_OBJECT

public:
    explicit ChangePwdViewController(QWidget *parent = nullptr);

    DIYTextField *oldPwdTextField() const { return m_oldPwdTextField; }
    DIYTextField *theNewPwdTextField() const { return m_theNewPwdTextField; }
    DIYTextField *chectPwdTextField() const { return m_chectPwdTextField; }

    KeyboardLift *keyboardLift() const { return m_keyboard; }

public Q_SLOTS:
    // The change button's action: the checks, then the request.
    void submitChange(QObject *sender = nullptr);
    void changePwd();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutFields();
    void showCheck(const QString &text);
    void changed(const QString &statusInfo, const QString &newPassword);

    DIYTextField *m_oldPwdTextField = nullptr;
    DIYTextField *m_theNewPwdTextField = nullptr;
    DIYTextField *m_chectPwdTextField = nullptr;
    QList<QLabel *> m_labels;
    QPushButton *m_changeButton = nullptr;
    QPointer<ProgressHud> m_hud;
    KeyboardLift *m_keyboard = nullptr;
};

#pragma once

// Stand-ins for the shell's scenes, for tests of the screens that open them: a test sees which
// one came up by its class name, and what was handed to it.
#include "ViewController.h"

// The sign-in as its openers see it: the gesture screen tells it whether the pattern was forgotten.
class LoginStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(int isForgetPwd MEMBER m_isForgetPwd)

public:
    int m_isForgetPwd = 0;
};

class HomeStub : public ViewController
{
    Q_OBJECT
};

// The gesture screen as its openers see it: they hand over its mode and the user name.
class GestureStub : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(int type MEMBER m_type)
    Q_PROPERTY(QString userName MEMBER m_userName)

public:
    int m_type = 0;
    QString m_userName;
};

namespace ShellStubs {

// "loginVc" and "loginNavi" (a navigation with a LoginStub) of "Login".
void replaceSignIn();
// "HomeNavi" of "Home": a navigation with a HomeStub.
void replaceHome();
// "gestureVerify" of "Login".
void replaceGesture();

} // namespace ShellStubs

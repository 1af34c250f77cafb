#pragma once

#include "GesturePasswordType.h"
#include "GesturePasswordView.h"
#include "RemoteCall.h"
#include "TentacleView.h"
#include "ViewController.h"

#include <QString>

class AttendanceReporter;
class ProgressHud;

// The gesture screen: creates, checks or changes the pattern kept in the keychain item "Gesture"
// (the account is the escaped user name it was drawn for, the value the digits). In verify mode a
// correct pattern signs the stored user in again.
//
// Openers hand over "type" (and, when creating, "userName", the escaped user name) before pushing
// it: HandOver::set(gesture, "type", GesturePasswordTypeChange).
class GesturePasswordController : public ViewController,
                                  public VerificationDelegate,
                                  public ResetDelegate,
                                  public GesturePasswordDelegate
{
    Q_OBJECT
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)

public:
    explicit GesturePasswordController(QWidget *parent = nullptr);

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }

    GesturePasswordView *gesturePasswordView() const { return m_gesturePasswordView; }

    bool verification(const QString &digits) override;
    bool resetPassword(const QString &digits) override;
    void forget() override;
    void change() override;

    // Empties the keychain item "Gesture" (account and pattern).
    void clear();
    // Signs the stored user in again with the stored credentials.
    void login();
    // From a correct pattern until the sign-in's answer (a second drawing sends nothing then).
    bool isSigningIn() const { return m_signIn.isBusy(); }

    // Attendance: the interval request and one position report.
    void getPosition();
    void getUserLoacation();

Q_SIGNALS:
    // The stored pattern has been read; drawings are taken from now on (tests wait for it).
    void patternLoaded();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void savePattern(const QString &digits);
    // The secret store is locked (or not there): say so, and let the user try again or go on
    // without the pattern.
    void storeUnavailable(bool locked);
    void sendLogin(const QString &password);
    // The re-sign-in did not go through: say why and let the user draw again.
    void loginRefused(const QString &text);

    int m_type = 0;
    QString m_userName;
    GesturePasswordView *m_gesturePasswordView = nullptr;
    ProgressHud *m_hud = nullptr;
    AttendanceReporter *m_attendance;

    QString m_storedPattern;
    QString m_storedAccount;
    QString m_firstPassword;
    // From a correct pattern until the sign-in's answer: a second drawing sends nothing.
    // From the correct drawing to the home screen (or the refusal).
    OneAtATime m_signIn;
};

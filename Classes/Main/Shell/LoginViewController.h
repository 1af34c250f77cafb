#pragma once

#include "AnswerEnvelope.h"
#include "RemoteCall.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class AttendanceReporter;
class DIYTextField;
class KeyboardLift;
class ProgressHud;
class QLabel;
class QPushButton;

// The password sign-in. The user picks a communication line and an organisation, types a user
// name and a password and taps "登录". A signed-in user's record and credentials are stored, the
// push channel is registered, and the user goes on to the home screen, or first to drawing a
// gesture pattern when none is stored for this user (or the pattern was forgotten). Last the
// attendance interval is asked for.
class LoginViewController : public ViewController, public DIYSelectFieldDelegate, public DIYSelectViewDelegate
{
    Q_OBJECT
    // 1 when the gesture screen opened this screen because its pattern was forgotten.
    Q_PROPERTY(int isForgetPwd READ isForgetPwd WRITE setIsForgetPwd)

public:
    explicit LoginViewController(QWidget *parent = nullptr);
    ~LoginViewController() override;

    int isForgetPwd() const { return m_isForgetPwd; }
    void setIsForgetPwd(int isForgetPwd) { m_isForgetPwd = isForgetPwd; }

    // The two communication lines the line field offers.
    static QStringList lines();

    // Requests the organisation list.
    void getOrg();
    // Attendance (the reporter does the work).
    void getPosition();
    void getUserLoacation();
    // The expired sign-in action, with this screen pushed into the sign-in navigation.
    void exitToLogin();

    // DIYSelectFieldDelegate / DIYSelectViewDelegate: the line and organisation lists.
    void selectedDIYSelectField(DIYSelectField *field) override;
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

    // The organisations of the last list, and the map between their names and ids both ways.
    QStringList orgNames() const { return m_orgNames; }
    QStringList orgIds() const { return m_orgIds; }
    QVariantMap orgMap() const { return m_orgMap; }

    KeyboardLift *keyboardLift() const { return m_keyboard; }

    static constexpr int LineFieldTag = 100;
    static constexpr int OrgFieldTag = 101;
    static constexpr int LineListTag = 200;
    static constexpr int OrgListTag = 201;

public Q_SLOTS:
    // The sign-in (the button's action).
    void Login();
    // Ends editing: the keyboard goes.
    void background();

Q_SIGNALS:
    // The sign-in has been carried through: stored, and the next screen chosen. Tests wait for it.
    void signedIn();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutFields();
    void orgListArrived(const AnswerEnvelope &answer);
    void signInAnswered(const AnswerEnvelope &answer, const QString &userName, const QString &password,
                        const QString &orgTitle);
    void showSignInFailure(const QString &text);
    void goOn(const QString &escapedUserName);
    // The sign-in could not be written to the device: says so, then goes on.
    void notStored(const QString &escapedUserName);
    void showIncomplete();
    void showTransient(const QString &text, double delaySeconds);
    void prefillPassword();
    ProgressHud *signInHud();

    int m_isForgetPwd = 0;
    // From the tap to the home screen (or the refusal), past the answer.
    OneAtATime m_signIn;
    QLabel *m_lineLabel = nullptr;
    QLabel *m_orgLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_pwdLabel = nullptr;
    DIYSelectField *m_lineField = nullptr;
    DIYSelectField *m_orgField = nullptr;
    DIYTextField *m_nameField = nullptr;
    DIYTextField *m_pwdField = nullptr;
    QPushButton *m_loginButton = nullptr;
    QPointer<::DIYSelectView> m_lineList;
    QPointer<::DIYSelectView> m_orgList;
    QStringList m_lines;
    QStringList m_orgIds;
    QStringList m_orgNames;
    QVariantMap m_orgMap;
    OneAtATime m_orgListQuery;
    AnswerEnvelope m_answer;
    QPointer<ProgressHud> m_hud;
    KeyboardLift *m_keyboard = nullptr;
    AttendanceReporter *m_attendance = nullptr;
};

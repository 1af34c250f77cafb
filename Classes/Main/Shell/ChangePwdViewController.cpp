/*
 * Shows the change-password screen: three password fields and a button, laid out by hand. Keyboard
 * lifting is active only while the screen shows. submitChange checks the fields on the device, and
 * only when they pass does changePwd send the old and new password through sendScreenRequest. On
 * success, changed stores the new password and shows the back end's text before going back.
 */
#include "ChangePwdViewController.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "KeyboardLift.h"
#include "ProgressHud.h"
#include "QueryString.h"
#include "ScreenAnswers.h"
#include "ScreenRequest.h"
#include "SuccessMessage.h"
#include "Theme.h"
#include "UserInfo.h"
#include "UserRecord.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Local check messages stay on screen for the same minimum time as outcome texts.
constexpr double CheckDelay = OutcomeText::MinimumSeconds;

constexpr int Margin = 15;
constexpr int LabelHeight = 30;
constexpr int FieldHeight = 50;
constexpr int RowGap = 20;

} // namespace

ChangePwdViewController::ChangePwdViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("ChangePwdViewController"));
    setTitle(QStringLiteral("修改密码"));
}

void ChangePwdViewController::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    m_keyboard = new KeyboardLift(this);
    m_keyboard->setObserving(false); // only while the screen shows
    EndEditing::onBackgroundTap(this);

    const QString labelStyle = QStringLiteral("color: %1; font-size: 17px;").arg(Theme::ActionBlue.name());
    // Each call appends its label to m_labels, so labels and fields must be made in the same order
    // for layoutFields to pair them by index.
    const auto row = [&](const QString &name, const QString &labelText, const QString &placeholder) {
        auto *label = new QLabel(labelText, this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setStyleSheet(labelStyle);
        m_labels << label;
        auto *field = new DIYTextField(this);
        field->setObjectName(name);
        field->setEchoMode(QLineEdit::Password);
        field->setPlaceholderText(placeholder);
        // The hints ask the input method to hide the text, treat it as sensitive and offer no
        // predictions.
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        QPalette fp = field->palette();
        fp.setColor(QPalette::Base, Qt::white);
        field->setPalette(fp);
        // Return closes the keyboard.
        EndEditing::onReturn(field);
        m_keyboard->watch(field);
        return field;
    };
    m_oldPwdTextField
        = row(QStringLiteral("oldPwdTextField"), QStringLiteral("原密码"), QStringLiteral("请输入原密码"));
    m_theNewPwdTextField
        = row(QStringLiteral("theNewPwdTextField"), QStringLiteral("新密码"), QStringLiteral("请输入新密码"));
    m_chectPwdTextField
        = row(QStringLiteral("chectPwdTextField"), QStringLiteral("确认新密码"), QStringLiteral("请再次输入新密码"));

    m_changeButton = new QPushButton(QStringLiteral("确认修改"), this);
    m_changeButton->setObjectName(QStringLiteral("changeButton"));
    // With NoFocus, a tap on the button does not take focus away from the field being typed in.
    m_changeButton->setFocusPolicy(Qt::NoFocus);
    m_changeButton->setCursor(Qt::PointingHandCursor);
    m_changeButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                 " border-radius: 4px; font-size: 20px; font-weight: bold; }"
                                                 "QPushButton:pressed { background: #4063a8; }")
                                      .arg(Theme::ActionBlue.name()));
    // The button passes itself as the sender, which submitChange does not use.
    connect(m_changeButton, &QPushButton::clicked, this, [this] { submitChange(m_changeButton); });

    m_hud = new ProgressHud(this);
    // Laid out here as well, since a resize may have arrived before the widgets existed.
    layoutFields();
}

void ChangePwdViewController::layoutFields()
{
    // resizeEvent can run before viewDidLoad; the button is made last, so its presence means all
    // widgets exist.
    if (!m_changeButton)
        return;
    const int fieldWidth = width() - 2 * Margin;
    // Each row takes 30 for the label, 5, 50 for the field and 20, so fields sit at 75, 180 and
    // 285 and the button at 375; on a 375-wide screen each is 345 wide.
    int y = 40;
    const QList<DIYTextField *> fields {m_oldPwdTextField, m_theNewPwdTextField, m_chectPwdTextField};
    for (int i = 0; i < fields.size(); ++i) {
        m_labels.at(i)->setGeometry(Margin, y, fieldWidth, LabelHeight);
        y += LabelHeight + 5;
        fields.at(i)->setGeometry(Margin, y, fieldWidth, FieldHeight);
        y += FieldHeight + RowGap;
    }
    m_changeButton->setGeometry(Margin, y + 20, fieldWidth, FieldHeight);
}

void ChangePwdViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutFields();
}

void ChangePwdViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Keyboard observation is on only between appearing and disappearing.
    m_keyboard->setObserving(true);
}

void ChangePwdViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_keyboard->setObserving(false);
}

void ChangePwdViewController::showCheck(const QString &text)
{
    showOverlayText(m_hud, text, CheckDelay);
}

void ChangePwdViewController::submitChange(QObject *)
{
    const QString oldPwd = m_oldPwdTextField->text();
    const QString newPwd = m_theNewPwdTextField->text();
    const QString check = m_chectPwdTextField->text();
    // Sent only when all three fields are filled and the two new entries match; the old password
    // is not compared with the new one.
    if (!oldPwd.isEmpty() && !newPwd.isEmpty() && !check.isEmpty() && newPwd == check) {
        changePwd();
        return;
    }
    // Otherwise only the first problem in field order is shown, so an empty old password is
    // reported even when the others are wrong too.
    if (oldPwd.isEmpty())
        showCheck(QStringLiteral("请输入原密码"));
    else if (newPwd.isEmpty())
        showCheck(QStringLiteral("请输入新密码"));
    else if (check.isEmpty())
        showCheck(QStringLiteral("请再次输入新密码以确认"));
    else
        showCheck(QStringLiteral("确认密码与新密码不一致"));
}

void ChangePwdViewController::changePwd()
{
    const UserRecord user = UserRecord::stored();
    const QString userId = user.userId();
    const QString orgId = user.orgId();
    const QString userName = UserInfo::userName();
    // Read once and captured, so the password stored on success is the one that was sent, even if
    // the field changes meanwhile.
    const QString newPwd = m_theNewPwdTextField->text();

    ScreenRequest request;
    // Old and new passwords travel as query parameters, and orgCode repeats orgId.
    request.path = QueryString::format(QStringLiteral("personnel/changePassword?userId=%@&orgId=%@&userName=%@"
                                                      "&originalpassword=%@&password=%@&orgCode=%@"),
                                       {userId, orgId, userName, m_oldPwdTextField->text(), newPwd, orgId});
    request.overlayText = QStringLiteral("正在更改密码");
    request.successLogPrefix = QStringLiteral("yes");
    // The expired sign-in here also shows the back end's text.
    ScreenAnswers::showRefusals(request);
    // Only a successful answer reaches changed; refusals are shown as set up above.
    request.onSuccess = [this, newPwd](const AnswerEnvelope &answer) {
        changed(answer.statusInfo(), newPwd);
    };
    sendScreenRequest(this, m_hud, request);
}

void ChangePwdViewController::changed(const QString &statusInfo, const QString &newPassword)
{
    // The new password is stored under the current user name before the success message shows.
    UserInfo::storePassword(UserInfo::userName(), newPassword, this);
    // Read here, then back to where the change was asked for.
    SuccessMessage::showThenPop(this, m_hud, statusInfo);
}

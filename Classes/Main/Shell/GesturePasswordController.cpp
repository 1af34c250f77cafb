/*
 * Runs the gesture screen in one of three modes taken from "type": verify compares a drawing with
 * the pattern read from the keychain and then signs the stored user in, while create and change
 * take a drawing twice and write it back. viewDidLoad builds the view, wires the tracking view's
 * delegates for the mode and disables drawing until the asynchronous keychain read has answered.
 * Keychain writes, the password read and the sign-in request all answer through callbacks;
 * m_signIn keeps a second correct drawing from starting another sign-in, and loginRefused releases
 * it.
 */
#include "GesturePasswordController.h"

#include "AlertView.h"
#include "AnswerEnvelope.h"
#include "AppDelegate.h"
#include "AttendanceReporter.h"
#include "Device.h"
#include "GesturePasswordView.h"
#include "HandOver.h"
#include "Keychain.h"
#include "Log.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "QueryString.h"
#include "ScreenRequest.h"
#include "Session.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "UserDefaults.h"
#include "UserInfo.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QColor MessageBlue(2, 174, 240);
const QColor MessageRed(255, 0, 0);

} // namespace

// The attendance reporter is parented to this screen and lives as long as it.
GesturePasswordController::GesturePasswordController(QWidget *parent)
    : ViewController(parent), m_attendance(new AttendanceReporter(this))
{
    setObjectName(QStringLiteral("GesturePasswordController"));
}

// On an unknown mode no view is built, so every method that touches m_gesturePasswordView checks
// it first.
void GesturePasswordController::viewDidLoad()
{
    m_firstPassword = QString();
    if (m_type != GesturePasswordTypeCreate && m_type != GesturePasswordTypeVerify
        && m_type != GesturePasswordTypeChange) {
        qCWarning(lcApp).noquote() << "gesture screen opened without a known mode:" << m_type;
        return;
    }

    m_gesturePasswordView = new GesturePasswordView(rect(), this);
    TentacleView *tentacle = m_gesturePasswordView->tentacleView();
    m_gesturePasswordView->imgView()->hide();
    m_gesturePasswordView->changeButton()->hide();
    // Only verify mode gets the verification and forget delegates; the other modes hide the forget
    // button, so its delegate is never needed there.
    if (m_type == GesturePasswordTypeVerify) {
        tentacle->setStyle(TentacleStyleVerify);
        tentacle->setRerificationDelegate(this);
        m_gesturePasswordView->setGesturePasswordDelegate(this);
    } else {
        tentacle->setStyle(TentacleStyleReset);
        tentacle->setResetDelegate(this);
        m_gesturePasswordView->forgetButton()->hide();
    }
    // Until the first touch the status line says what to do; it empties when a drawing begins.
    const QString prompt = m_type == GesturePasswordTypeVerify ? QStringLiteral("请绘制手势密码")
        : m_type == GesturePasswordTypeChange                  ? QStringLiteral("请绘制新的手势密码")
                                                               : QStringLiteral("请设置手势密码");
    m_gesturePasswordView->setStateText(prompt, Qt::white);
    m_hud = new ProgressHud(this);

    // Drawings count only once the stored pattern (and its account, which a change keeps) is known.
    tentacle->setEnabled(false);
    // NotFound leaves m_storedPattern empty, so verify rejects every drawing; any other error only
    // shows its message in verify mode. Drawing is re-enabled either way.
    Keychain::read(StoredKey::gesture, this, [this](const Keychain::Result &result) {
        if (result.ok()) {
            m_storedPattern = result.item.value;
            m_storedAccount = result.item.account;
        } else if (result.error != Keychain::Error::NotFound) {
            qCWarning(lcStore).noquote() << "gesture pattern not readable:" << result.errorText;
            if (m_type == GesturePasswordTypeVerify)
                m_gesturePasswordView->setStateText(QStringLiteral("手势密码读取失败"), MessageRed);
        }
        m_gesturePasswordView->tentacleView()->setEnabled(true);
        Q_EMIT patternLoaded();
    });
}

void GesturePasswordController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_gesturePasswordView)
        m_gesturePasswordView->setGeometry(rect());
}

// The navigation bar is hidden while this screen shows and restored in viewWillDisappear, so the
// screen below gets its bar back.
void GesturePasswordController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void GesturePasswordController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

// A match with the stored digits reports success and starts login(); a mismatch only shows the
// error and returns false to the tracking view.
bool GesturePasswordController::verification(const QString &digits)
{
    if (!m_gesturePasswordView)
        return false;
    // Without a stored pattern nothing matches, not even a tap that touched no circle.
    if (digits.isEmpty() || digits != m_storedPattern) {
        m_gesturePasswordView->setStateText(QStringLiteral("手势密码错误"), MessageRed);
        return false;
    }
    m_gesturePasswordView->setStateText(QStringLiteral("输入正确"), MessageBlue);
    login();
    return true;
}

// Two drawings must agree: the first is remembered and the tracking view reset; a matching second
// is saved, a different one clears the first so the user starts over. E.g. "0124" then "0125"
// discards both, while "0124" twice saves.
bool GesturePasswordController::resetPassword(const QString &digits)
{
    if (!m_gesturePasswordView)
        return false;
    if (m_firstPassword.isEmpty()) {
        m_firstPassword = digits;
        m_gesturePasswordView->tentacleView()->enterArgin();
        m_gesturePasswordView->setStateText(QStringLiteral("请验证输入密码"), MessageBlue);
        return true;
    }
    if (digits != m_firstPassword) {
        m_firstPassword = QString();
        m_gesturePasswordView->setStateText(QStringLiteral("两次密码不一致，请重新输入"), MessageRed);
        return false;
    }
    savePattern(digits);
    return true;
}

void GesturePasswordController::savePattern(const QString &digits)
{
    // A change keeps the account, so the pattern still belongs to the user who created it.
    const QString account = m_userName.isEmpty() ? m_storedAccount : m_userName;
    TentacleView *tentacle = m_gesturePasswordView->tentacleView();
    // Drawing stays disabled during the write, so a third drawing cannot arrive before the answer.
    tentacle->setEnabled(false);
    Keychain::write(
        StoredKey::gesture, KeychainItem {account, digits}, this,
        [this, account, digits](const Keychain::Result &result) {
            m_gesturePasswordView->tentacleView()->setEnabled(true);
            if (!result.ok()) {
                // Nothing was stored: the user starts over rather than believing the pattern is set.
                qCWarning(lcStore).noquote() << "gesture pattern not saved:" << result.errorText;
                m_firstPassword = QString();
                // AccessDenied reports a locked store and NoBackend a missing one; any other
                // failure asks for a new drawing.
                if (result.error == Keychain::Error::AccessDenied || result.error == Keychain::Error::NoBackend)
                    storeUnavailable(result.error == Keychain::Error::AccessDenied);
                else
                    m_gesturePasswordView->setStateText(QStringLiteral("手势密码保存失败，请重新设置"), MessageRed);
                return;
            }
            // The cached pattern and account follow the store only after a successful write.
            m_storedPattern = digits;
            m_storedAccount = account;
            m_gesturePasswordView->setStateText(QStringLiteral("已保存手势密码"), MessageBlue);
            // A change returns to the screen that pushed it, and only if this screen is still on
            // top; create goes on to the home navigation.
            if (m_type == GesturePasswordTypeChange) {
                NavigationController *navigation = navigationController();
                if (navigation && navigation->topViewController() == this)
                    navigation->popViewController(true);
            } else {
                AppDelegate::instance()->loadHomeNavi();
            }
        });
}

// The caller has already cleared the first drawing, so choosing to retry starts a fresh pair.
void GesturePasswordController::storeUnavailable(bool locked)
{
    // Drawing again cannot help while the store stays shut, so the user is not held here: they
    // may unlock it and try again, or go on without a pattern.
    const QString store = locked ? QStringLiteral("系统密钥环已锁定") : QStringLiteral("无法访问系统密钥环");
    const bool change = m_type == GesturePasswordTypeChange;
    m_gesturePasswordView->setStateText(store + QStringLiteral("，手势密码未保存"), MessageRed);
    const QString message = change
        ? store + QStringLiteral("，新的手势密码无法保存，原手势密码保持不变。")
        : store + QStringLiteral("，手势密码无法保存。本次可直接进入首页，下次启动时请使用密码登录。");
    // The retry choice is the cancel button; the other button either leaves the change screen or
    // goes home without a pattern.
    auto *alert = new AlertView(QStringLiteral("手势密码未保存"), message, QStringLiteral("重新设置"),
                                {change ? QStringLiteral("返回") : QStringLiteral("进入首页")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, alert](int index) {
        // Retry only restores the mode's prompt; the user draws both times again.
        if (index == alert->cancelButtonIndex()) {
            m_gesturePasswordView->setStateText(m_type == GesturePasswordTypeChange
                                                    ? QStringLiteral("请绘制新的手势密码")
                                                    : QStringLiteral("请设置手势密码"),
                                                Qt::white);
            return;
        }
        if (m_type == GesturePasswordTypeChange) {
            NavigationController *navigation = navigationController();
            if (navigation && navigation->topViewController() == this)
                navigation->popViewController(true);
            return;
        }
        // Without a pattern of this sign-in in the store, the next start must not offer an older
        // one: it asks for the password.
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setInteger(1, StoredKey::autoLogin);
        defaults.synchronize();
        AppDelegate::instance()->loadHomeNavi();
    });
    alert->show();
}

// Opens the sign-in screen marked with "isForgetPwd" and stores autoLogin as 1 before pushing it;
// without a navigation the created screen is discarded rather than left ownerless.
void GesturePasswordController::forget()
{
    ViewController *login = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("loginVc"));
    if (!login)
        return;
    HandOver::set(login, "isForgetPwd", 1);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(1, StoredKey::autoLogin);
    defaults.synchronize();
    if (NavigationController *navigation = navigationController()) {
        navigation->pushViewController(login, true);
    } else {
        qCWarning(lcApp).noquote() << "gesture screen outside a navigation: the sign-in cannot be shown";
        login->discard();
    }
}

void GesturePasswordController::change()
{
}

// The cache is emptied at once; the keychain write runs afterwards, and its failure is only
// logged, so the cache and the store can differ.
void GesturePasswordController::clear()
{
    m_storedPattern = QString();
    m_storedAccount = QString();
    Keychain::write(StoredKey::gesture, KeychainItem {}, this, [](const Keychain::Result &result) {
        if (!result.ok())
            qCWarning(lcStore).noquote() << "gesture pattern not cleared:" << result.errorText;
    });
}

void GesturePasswordController::login()
{
    // One sign-in at a time: a second correct drawing would build the home navigation twice.
    if (!m_signIn.tryStart())
        return;
    // The stored password is read asynchronously; the request is built only when it arrives.
    UserInfo::readPassword(this, [this](const QString &password) { sendLogin(password); });
}

// The user name and organisation come from the user defaults; if either, or the password, is
// empty, nothing is sent and the refusal path releases the sign-in guard.
void GesturePasswordController::sendLogin(const QString &password)
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QString userName = defaults.stringForKey(StoredKey::userName);
    const QString orgId = defaults.stringForKey(StoredKey::userOrgId);
    if (userName.isEmpty() || orgId.isEmpty() || password.isEmpty()) {
        loginRefused(QStringLiteral("信息不完整"));
        return;
    }

    ScreenRequest request;
    // The four values fill the %@ placeholders in order: user name, organisation, password, device
    // identifier.
    request.path = QueryString::format(QStringLiteral("pad/isLogin?userName=%@&orgId=%@&workPwd=%@&padSequenceNum=%@"),
                                       {userName, orgId, password, Device::identifierForVendor()});
    request.overlayText = QStringLiteral("正在登录中");
    request.successLogPrefix = QStringLiteral("YES");
    // Here -1 is one more refusal: the user is already at the sign-in.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    // An answer without a user record is treated as a refusal, so nothing is stored and the user
    // may draw again.
    request.onSuccess = [this](const AnswerEnvelope &answer) {
        const QVariantMap record = answer.firstRecord();
        if (record.isEmpty()) {
            qCWarning(lcNet).noquote() << "sign-in answer without a user record";
            loginRefused(AnswerEnvelope::requestFailedText());
            return;
        }
        // The record is stored and flushed before the session begins and the home navigation is
        // built.
        UserInfo::storeRecord(record);
        UserDefaults::standard().synchronize();

        // The push channel is registered for the new session (once the binding has answered).
        Session::instance()->begin();
        AppDelegate *app = AppDelegate::instance();
        m_hud->hide(true);
        app->loadHomeNavi();
        // The attendance position request follows once the home navigation is loaded.
        getPosition();
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        loginRefused(answer.failureText(AnswerEnvelope::requestFailedText()));
    };
    // The transport's message is dropped; the user sees the generic request-failed text.
    request.onFailure = [this](const QString &) { loginRefused(AnswerEnvelope::requestFailedText()); };
    sendScreenRequest(this, m_hud, request);
}

// Releasing m_signIn lets the next correct drawing sign in again; the HUD and view are checked
// because both may be missing.
void GesturePasswordController::loginRefused(const QString &text)
{
    m_signIn.finish();
    if (m_hud)
        m_hud->hide(true);
    if (m_gesturePasswordView)
        m_gesturePasswordView->setStateText(text, MessageRed);
}

// Both attendance calls are handed to the reporter this screen owns.
void GesturePasswordController::getPosition()
{
    m_attendance->getPosition();
}

void GesturePasswordController::getUserLoacation()
{
    m_attendance->getUserLoacation();
}

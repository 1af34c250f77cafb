/*
 * Runs the sign-in screen: two select fields for the line and the organisation, user name and
 * password fields, and a sign-in button. viewDidLoad stops attendance reporting, asks for the
 * organisation list, builds and lays out the widgets, and may prefill the password. The list's
 * answer fills the organisation names and a two-way name and id map, which is also written to the
 * defaults. Login checks the entries, turns the organisation title into an id and sends the
 * request with m_signIn busy. A refusal or failure clears m_signIn straight away. A success stores
 * the user's details and password, then goOn opens the home navigation or the gesture-creation
 * screen, clears m_signIn, starts attendance and emits signedIn.
 */
#include "LoginViewController.h"

#include "AlertView.h"
#include "AppDelegate.h"
#include "AttendanceClock.h"
#include "AttendanceReporter.h"
#include "DIYTextField.h"
#include "Device.h"
#include "EndEditing.h"
#include "ExitToLogin.h"
#include "GesturePasswordType.h"
#include "HandOver.h"
#include "Image.h"
#include "KeyboardLift.h"
#include "Keychain.h"
#include "Log.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "QueryString.h"
#include "ScreenRequest.h"
#include "Session.h"
#include "Storyboard.h"
#include "SuccessMessage.h"
#include "Theme.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "UserRecord.h"

#include <QLabel>
#include <QPushButton>

namespace {

// How long the screen's texts stay: a refusal or failure of the sign-in, and a missing entry;
// each as long as any outcome (OutcomeText).
constexpr double AnswerDelay = OutcomeText::MinimumSeconds;
constexpr double IncompleteDelay = OutcomeText::MinimumSeconds;

// The fallback text for every failure that brings no message of its own.
const QString RequestFailed = AnswerEnvelope::requestFailedText();

// True only for a value that UserDefaults::isInteger accepts, or a double or bool, that equals
// zero. A missing key or a value of any other type gives false.
bool isNumberZero(const QVariant &value)
{
    const bool numeric
        = UserDefaults::isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Bool;
    return numeric && value.toDouble() == 0.0;
}

// An id may arrive as a JSON number: 42 becomes "42". Null, objects and arrays become empty, which
// orgListArrived treats as a missing name or id.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return {};
}

} // namespace

LoginViewController::LoginViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("LoginViewController"));
    setTitle(QStringLiteral("用户登录"));
    setHidesBackButton(true);
    // Owned by the screen; getPosition and getUserLoacation pass straight through to it.
    m_attendance = new AttendanceReporter(this);
}

LoginViewController::~LoginViewController() = default;

QStringList LoginViewController::lines()
{
    return {QStringLiteral("通讯线路1"), QStringLiteral("通讯线路2")};
}

void LoginViewController::viewDidLoad()
{
    // A new sign-in: whoever signed in before no longer reports attendance.
    AttendanceClock::stop();
    // For as long as the screen lives, the field being edited stays above the keyboard.
    m_keyboard = new KeyboardLift(this);
    EndEditing::onBackgroundTap(this);

    // The list is asked for before the layout exists; its answer fills the field later.
    getOrg();
    // The lines must be set before buildView, which titles the line field with the first of them.
    m_lines = lines();
    buildView();
    // Runs after buildView, because the password is written into m_pwdField.
    prefillPassword();
}

void LoginViewController::buildView()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    const UserDefaults &defaults = UserDefaults::standard();
    const QString labelStyle = QStringLiteral("color: %1; font-size: 17px;").arg(Theme::ActionBlue.name());
    const auto label = [&](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setStyleSheet(labelStyle);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };

    m_lineLabel = label(QStringLiteral("lineLabel"), QStringLiteral("请选择通讯线路"));
    m_lineField = new DIYSelectField(this);
    m_lineField->setObjectName(QStringLiteral("lineField"));
    m_lineField->setTag(LineFieldTag);
    m_lineField->setDelegate(this);
    // With an empty line list, value(0) gives an empty title, and Login then reports the entries
    // as incomplete.
    m_lineField->setTitle(m_lines.value(0));
    m_lineField->setImage(Image::named(QStringLiteral("down_dark0")));

    m_orgLabel = label(QStringLiteral("orgLabel"), QStringLiteral("请选择组织机构"));
    m_orgField = new DIYSelectField(this);
    m_orgField->setObjectName(QStringLiteral("orgField"));
    m_orgField->setTag(OrgFieldTag);
    m_orgField->setDelegate(this);
    // A stored organisation name takes precedence; orgListArrived only fills the title when it is
    // still empty.
    const QString storedOrg = defaults.stringForKey(StoredKey::userOrgName);
    if (!storedOrg.isEmpty())
        m_orgField->setTitle(storedOrg);
    m_orgField->setImage(Image::named(QStringLiteral("down_dark0")));

    m_nameLabel = label(QStringLiteral("nameLabel"), QStringLiteral("请输入用户名"));
    m_nameField = new DIYTextField(this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_nameField->setText(defaults.stringForKey(StoredKey::userName));

    m_pwdLabel = label(QStringLiteral("pwdLabel"), QStringLiteral("请输入密码"));
    m_pwdField = new DIYTextField(this);
    m_pwdField->setObjectName(QStringLiteral("pwdField"));
    m_pwdField->setEchoMode(QLineEdit::Password);
    m_pwdField->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    for (DIYTextField *field : {m_nameField, m_pwdField}) {
        QPalette fp = field->palette();
        fp.setColor(QPalette::Base, Qt::white);
        field->setPalette(fp);
        // Both text fields are registered with the keyboard lift made in viewDidLoad, so
        // m_keyboard must exist before buildView.
        m_keyboard->watch(field);
    }
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { m_pwdField->setFocus(Qt::TabFocusReason); });
    EndEditing::onReturn(m_pwdField);

    m_loginButton = new QPushButton(QStringLiteral("登录"), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFocusPolicy(Qt::NoFocus);
    m_loginButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { border-image: url(:/images/navi_bg_image.png); color: white; font-size: 22px;"
                       " font-weight: bold; border-radius: 4px; }"
                       "QPushButton:pressed { color: rgba(255, 255, 255, 160); }"));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginViewController::Login);

    layoutFields();
}

// The layout follows the view's height: a row of a label and a field per entry, the button at
// the bottom.
void LoginViewController::layoutFields()
{
    // Resize events can arrive before buildView has created the widgets; the button is the last
    // widget made, so its presence means all the others exist.
    if (!m_loginButton)
        return;
    const int w = width();
    const int h = height();
    // Rows scale with the height less 68. For example, h = 1024 gives a = 59, b = 79, a row step
    // of 60 and a gap of 89, which places the fields at y 148, 297, 446 and 595 and the button at
    // 1024 − 79 − 35 = 910.
    const int a = (h - 68) / 16;
    const int b = (h - 68) / 12;
    const int x = 15;
    const int fieldWidth = w - 30;
    const int row = a + 1;
    const int gap = b + 10;
    m_lineLabel->setGeometry(x, 88, 150, a);
    m_lineField->setFrame(QRect(x, 88 + row, fieldWidth, b));
    m_orgLabel->setGeometry(x, 88 + row + gap, 150, a);
    m_orgField->setFrame(QRect(x, 88 + 2 * row + gap, fieldWidth, b));
    m_nameLabel->setGeometry(x, 88 + 2 * row + 2 * gap, 150, a);
    m_nameField->setGeometry(x, 88 + 3 * row + 2 * gap, fieldWidth, b);
    m_pwdLabel->setGeometry(x, 88 + 3 * row + 3 * gap, 150, a);
    m_pwdField->setGeometry(x, 88 + 4 * row + 3 * gap, fieldWidth, b);
    m_loginButton->setGeometry(x, h - b - 35, fieldWidth, b);
    // The select lists, once made, cover the whole view and follow its size.
    if (m_lineList)
        m_lineList->setGeometry(0, 0, w, h);
    if (m_orgList)
        m_orgList->setGeometry(0, 0, w, h);
}

void LoginViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutFields();
}

void LoginViewController::prefillPassword()
{
    // After a log-out or an expired sign-in the password is typed again.
    if (!isNumberZero(UserDefaults::standard().objectForKey(StoredKey::autoLogin)))
        return;
    // The read is asynchronous: text typed while it runs is not overwritten, and an empty stored
    // password changes nothing.
    UserInfo::readPassword(this, [this](const QString &password) {
        if (!password.isEmpty() && m_pwdField->text().isEmpty())
            m_pwdField->setText(password);
    });
}

void LoginViewController::getOrg()
{
    ScreenRequest request;
    request.path = QStringLiteral("personel/getOrgInfo");
    request.hideDelay = AnswerDelay;
    // A second request while one is still out is not sent, so repeated taps on the organisation
    // field do not pile up requests.
    request.oneAtATime = &m_orgListQuery;
    // The sign-in screen is where an expired session ends up: -1 is one more refusal here.
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    // The back end sends the list without a "status"; whatever the answer says there, a list in
    // it is the list.
    request.listWithoutStatus = QStringLiteral("orgList");
    request.onSuccess = [this](const AnswerEnvelope &answer) { orgListArrived(answer); };
    // A refusal is handled exactly like a success, since the list is read from the answer either
    // way.
    request.onRefused = request.onSuccess;
    // A failed list leaves the lists and the stored map as they were: the stored organisation
    // still signs in.
    request.onFailure = [this](const QString &) { showTransient(RequestFailed, AnswerDelay); };
    // Nothing shows while the list is out.
    sendScreenRequest(this, nullptr, request);
}

void LoginViewController::orgListArrived(const AnswerEnvelope &answer)
{
    const QJsonValue list = answer.value(QStringLiteral("orgList"));
    // An answer without an array leaves the old lists and map in place and shows the failure text.
    if (!list.isArray()) {
        qCWarning(lcNet).noquote() << "organisation list without \"orgList\"";
        showTransient(answer.failureText(RequestFailed), AnswerDelay);
        return;
    }
    // Old data is cleared only once a usable list has arrived.
    m_orgIds.clear();
    m_orgNames.clear();
    m_orgMap.clear();
    for (const QJsonValue &entry : list.toArray()) {
        const QJsonObject org = entry.toObject();
        const QString name = textOf(org.value(QStringLiteral("orgName")));
        const QString id = textOf(org.value(QStringLiteral("orgId")));
        // An organisation without a name cannot be chosen.
        if (name.isEmpty())
            continue;
        // The map holds both directions, name to id and id to name. A name without an id is still
        // listed but has no map entry, so Login reports it as incomplete. For a repeated name, the
        // later id replaces the earlier one in the map, while both copies stay in the list.
        if (!id.isEmpty()) {
            m_orgMap.insert(name, id);
            m_orgMap.insert(id, name);
        }
        m_orgIds << id;
        m_orgNames << name;
    }
    // The first name fills the field only when no stored or chosen title is there.
    if (m_orgField && m_orgField->title().isEmpty() && !m_orgNames.isEmpty())
        m_orgField->setTitle(m_orgNames.first());
    // A list that is already open or built is refreshed with the new names.
    if (m_orgList)
        m_orgList->ReloadWithDate(m_orgNames);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(m_orgMap, StoredKey::orgDic);
    defaults.synchronize();
}

void LoginViewController::selectedDIYSelectField(DIYSelectField *field)
{
    // The field shows its open arrow until a row is chosen or the list is dismissed.
    field->setImage(Image::named(QStringLiteral("down_dark1")));
    const bool line = field->tag() == LineFieldTag;
    QPointer<::DIYSelectView> &list = line ? m_lineList : m_orgList;
    // Without a list (no network when the screen loaded) the touch asks for it again.
    if (!line && m_orgNames.isEmpty())
        getOrg();
    // Each list is built once, from the entries at that moment, and kept through the QPointer.
    // Later lists of names reach it through orgListArrived.
    if (!list) {
        list = new ::DIYSelectView(line ? m_lines : m_orgNames, size(), this);
        list->setObjectName(line ? QStringLiteral("lineList") : QStringLiteral("orgList"));
        list->setTag(line ? LineListTag : OrgListTag);
        list->setDelegate(this);
    }
    list->show();
    list->raise();
}

void LoginViewController::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    const bool line = selectView->tag() == LineListTag;
    const QStringList &entries = line ? m_lines : m_orgNames;
    DIYSelectField *field = line ? m_lineField : m_orgField;
    // Rows outside the entries leave the title as it was; the arrow is reset either way.
    if (indexPath.row >= 0 && indexPath.row < entries.size())
        field->setTitle(entries.at(indexPath.row));
    field->setImage(Image::named(QStringLiteral("down_dark0.png")));
}

void LoginViewController::OnlyReturn()
{
    // A dismissal does not say which list closed, so both arrows are reset.
    m_lineField->setImage(Image::named(QStringLiteral("down_dark0.png")));
    m_orgField->setImage(Image::named(QStringLiteral("down_dark0.png")));
}

void LoginViewController::showTransient(const QString &text, double delaySeconds)
{
    // An overlay of its own, so that it never cuts short the sign-in's.
    ProgressHud *hud = ProgressHud::showHUDAddedTo(this, true);
    // Each message gets a new overlay that removes itself on hide, so several can overlap without
    // ending the sign-in overlay.
    hud->setRemoveFromSuperViewOnHide(true);
    OutcomeText::show(hud, text, delaySeconds);
}

void LoginViewController::showIncomplete()
{
    showTransient(QStringLiteral("信息不完整"), IncompleteDelay);
}

ProgressHud *LoginViewController::signInHud()
{
    // Created on first use and reused for every sign-in attempt.
    if (!m_hud)
        m_hud = new ProgressHud(this);
    return m_hud;
}

void LoginViewController::Login()
{
    // Repeated taps while a sign-in is out are ignored; every path that ends the attempt calls
    // m_signIn.finish().
    if (m_signIn.isBusy())
        return;
    const QString orgTitle = m_orgField->title();
    const QString userName = m_nameField->text();
    const QString password = m_pwdField->text();
    if (m_lineField->title().isEmpty() || orgTitle.isEmpty() || userName.isEmpty() || password.isEmpty()) {
        showIncomplete();
        return;
    }
    const UserDefaults &defaults = UserDefaults::standard();
    // The title is looked up as a name in the two-way map, which gives its id.
    QString orgId = m_orgMap.value(orgTitle).toString();
    // Without the list (no network) the stored organisation still signs in.
    if (orgId.isEmpty() && orgTitle == defaults.stringForKey(StoredKey::userOrgName))
        orgId = defaults.stringForKey(StoredKey::userOrgId);
    // An organisation listed without an id cannot sign anybody in.
    if (orgId.isEmpty()) {
        showIncomplete();
        return;
    }

    m_signIn.tryStart();
    ScreenRequest request;
    // The four values fill the %@ placeholders in order: user name, password, organisation id and
    // device id.
    request.path = QueryString::format(QStringLiteral("pad/isLogin?userName=%@&workPwd=%@&orgId=%@&padSequenceNum=%@"),
                                       {userName, password, orgId, Device::identifierForVendor()});
    request.overlayText = QStringLiteral("正在登录中");
    request.hideDelay = AnswerDelay;
    request.whenExpired = RemoteCall::WhenExpired::Refused;
    request.successLogPrefix = QStringLiteral("YES");
    // The entries are captured by value, so changes to the fields while the request is out do not
    // affect what gets stored.
    request.onSuccess = [this, userName, password, orgTitle](const AnswerEnvelope &answer) {
        signInAnswered(answer, userName, password, orgTitle);
    };
    request.onRefused = [this](const AnswerEnvelope &answer) {
        // A refusal's answer is kept as well, and its own text is shown when it has one.
        m_answer = answer;
        showSignInFailure(answer.failureText(RequestFailed));
    };
    request.onFailure = [this](const QString &) {
        showSignInFailure(RequestFailed);
    };
    sendScreenRequest(this, signInHud(), request);
}

void LoginViewController::showSignInFailure(const QString &text)
{
    m_signIn.finish();
    showOverlayText(signInHud(), text.isEmpty() ? RequestFailed : text, AnswerDelay);
}

void LoginViewController::signInAnswered(const AnswerEnvelope &answer, const QString &userName, const QString &password,
                                         const QString &orgTitle)
{
    m_answer = answer;
    const QVariantMap record = answer.firstRecord();
    // A success without a record signs nobody in (whatever its text says).
    if (record.isEmpty()) {
        showSignInFailure(RequestFailed);
        return;
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(orgTitle, StoredKey::userOrgName);
    defaults.setString(userName, StoredKey::userName);
    // The password lives in the keychain only; no copy stays in the plain settings file.
    defaults.removeObjectForKey(StoredKey::userPwd);
    // The organisation id stored comes from the stored user record, not from the map used to sign
    // in.
    const UserRecord stored(UserInfo::storeRecord(record));
    defaults.setString(stored.orgId(), StoredKey::userOrgId);
    // Sets autoLogin to zero, the value under which prefillPassword fills the password on a later
    // visit.
    defaults.setInteger(0, StoredKey::autoLogin);
    // A full disk: this session works, but the device would not remember it.
    const bool kept = defaults.synchronize() && Device::vendorIdStored();

    // The push channel is registered for the new session (once the binding has answered).
    Session::instance()->begin();

    // The sign-in overlay goes before the asynchronous password store; m_signIn stays busy until
    // goOn finishes.
    signInHud()->hide(true);

    // The escaped name is the account the gesture pattern is checked against and handed over with.
    const QString escapedName = QueryString::escape(userName);
    // The store's own result is ignored; only whether the defaults were written decides between
    // going on and the alert first.
    UserInfo::storePassword(userName, password, this, [this, escapedName, kept](bool) {
        if (kept)
            goOn(escapedName);
        else
            notStored(escapedName);
    });
}

void LoginViewController::notStored(const QString &escapedUserName)
{
    auto *alert = new AlertView(QStringLiteral("登录信息未能保存"),
                                QStringLiteral("本机存储空间不足或无法写入，登录信息未能保存到本机。"
                                               "本次登录可以继续使用，下次启动时需要重新登录。"),
                                QString(), {QStringLiteral("继续")});
    // Whichever button is pressed, the sign-in continues.
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this, escapedUserName](int) { goOn(escapedUserName); });
    alert->show();
}

void LoginViewController::goOn(const QString &escapedUserName)
{
    Keychain::read(StoredKey::gesture, this, [this, escapedUserName](const Keychain::Result &result) {
        // A pattern counts only if the keychain read succeeded, the value is non-empty and it
        // belongs to this escaped user name; a pattern left by another user leads to creating a
        // new one.
        const bool patternOfThisUser
            = result.ok() && !result.item.value.isEmpty() && result.item.account == escapedUserName;
        // m_isForgetPwd equal to 1 sends the user to create a new pattern even when one is stored.
        if (patternOfThisUser && m_isForgetPwd != 1) {
            AppDelegate::instance()->loadHomeNavi();
        } else if (ViewController *gesture
                   = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("gestureVerify"))) {
            // The pattern is drawn twice and stored for this user.
            HandOver::set(gesture, "type", GesturePasswordTypeCreate);
            HandOver::set(gesture, "userName", escapedUserName);
            if (NavigationController *navigation = navigationController()) {
                navigation->pushViewController(gesture, true);
            } else {
                qCWarning(lcApp).noquote() << "the sign-in screen has no navigation to open the gesture screen in";
                gesture->discard();
            }
        } else {
            qCWarning(lcApp).noquote() << "no gesture screen to create a pattern with";
        }
        // These run in every branch, so the busy flag clears, attendance starts and signedIn is
        // emitted even when no gesture screen could be opened.
        m_signIn.finish();
        getPosition();
        Q_EMIT signedIn();
    });
}

void LoginViewController::getPosition()
{
    m_attendance->getPosition();
}

void LoginViewController::getUserLoacation()
{
    m_attendance->getUserLoacation();
}

void LoginViewController::exitToLogin()
{
    ::exitToLogin(this, true);
}

void LoginViewController::background()
{
    // Ends editing on the screen, which takes the keyboard away.
    EndEditing::endEditing(this);
}

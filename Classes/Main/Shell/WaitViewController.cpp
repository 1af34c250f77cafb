#include "WaitViewController.h"

#include "AlertView.h"
#include "GesturePasswordType.h"
#include "HandOver.h"
#include "Keychain.h"
#include "Log.h"
#include "NavigationController.h"
#include "QueryString.h"
#include "StoredKeys.h"
#include "Storyboard.h"
#include "UserDefaults.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

WaitViewController::WaitViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("WaitViewController"));
}

void WaitViewController::viewDidLoad()
{
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(3);
    auto *name = new QLabel(QStringLiteral("Fieldpad"), this);
    name->setObjectName(QStringLiteral("appNameLabel"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 44px; font-weight: bold;"));
    layout->addWidget(name);
    auto *subtitle = new QLabel(QStringLiteral("外勤服务"), this);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 20px; letter-spacing: 6px;"));
    layout->addWidget(subtitle);
    layout->addStretch(4);
}

void WaitViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(96, 138, 214));
    shade.setColorAt(1, QColor(58, 93, 165));
    painter.fillRect(rect(), shade);
}

bool WaitViewController::offersGesture(const LaunchState &state)
{
    const auto isText = [](const QVariant &v) { return v.typeId() == QMetaType::QString; };
    if (!state.userName.isValid() || !state.autoLogin.isValid() || !state.hasPassword)
        return false;
    if (!isText(state.userName) || state.userName.toString().isEmpty() || state.password.isEmpty()
        || state.pattern.isEmpty())
        return false;
    // "autoLogin" 1 (log-out, expired sign-in, forgotten pattern) always asks for the password. A
    // stored number (or flag) equal to 1 counts; the text "1" is not the number.
    const QVariant &a = state.autoLogin;
    const bool numeric = a.typeId() == QMetaType::Bool || a.typeId() == QMetaType::Double || UserDefaults::isInteger(a);
    if (numeric && a.toDouble() == 1.0)
        return false;
    // A pattern resumes only the session of the user who drew it.
    return state.patternAccount == QueryString::escape(state.userName.toString());
}

void WaitViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);

    tellAboutLostSettings();

    const int generation = ++m_generation;
    auto state = std::make_shared<LaunchState>();
    state->userName = UserDefaults::standard().objectForKey(StoredKey::userName);
    state->autoLogin = UserDefaults::standard().objectForKey(StoredKey::autoLogin);

    // Both secrets are read side by side; the decision waits for the second answer, never for
    // the network, and a keychain that cannot answer means "sign in with the password".
    auto pending = std::make_shared<int>(2);
    auto done = [this, generation, state, pending] {
        if (--*pending == 0 && generation == m_generation)
            decide(*state);
    };
    Keychain::read(StoredKey::gesture, this, [state, done](const Keychain::Result &r) {
        if (r.ok()) {
            state->pattern = r.item.value;
            state->patternAccount = r.item.account;
        } else if (r.error != Keychain::Error::NotFound) {
            qCWarning(lcStore).noquote() << "gesture pattern not readable:" << r.errorText;
        }
        done();
    });
    Keychain::read(StoredKey::userPwd, this, [state, done](const Keychain::Result &r) {
        if (r.ok()) {
            state->hasPassword = true;
            state->password = r.item.value;
        } else if (r.error != Keychain::Error::NotFound) {
            qCWarning(lcStore).noquote() << "stored password not readable:" << r.errorText;
        }
        done();
    });
}

void WaitViewController::tellAboutLostSettings()
{
    // Once per bad file: the user is about to be asked to sign in again and should know why.
    const QString keptAside = UserDefaults::standard().takeKeptAsideFile();
    if (keptAside.isEmpty())
        return;
    // The name is longer than the alert is wide: it may break after its dots and dashes.
    QString name = QFileInfo(keptAside).fileName();
    name.replace(QLatin1Char('.'), QStringLiteral(".\u200B")).replace(QLatin1Char('-'), QStringLiteral("-\u200B"));
    auto *alert = new AlertView(QStringLiteral("设置已重置"),
                                QStringLiteral("本机保存的设置文件已损坏，无法读取，登录信息等设置已清空，请重新登录。"
                                               "损坏的文件已另存为“%1”。")
                                    .arg(name),
                                QStringLiteral("知道了"));
    alert->show();
}

void WaitViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A decision still waiting for the keychain no longer applies.
    ++m_generation;
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void WaitViewController::decide(const LaunchState &state)
{
    const bool gesture = offersGesture(state);
    if (gesture) {
        ViewController *verify = Storyboard::instantiate(QStringLiteral("Login"), QStringLiteral("gestureVerify"));
        if (verify) {
            HandOver::set(verify, "type", GesturePasswordTypeVerify);
            if (NavigationController *navigation = navigationController())
                navigation->pushViewController(verify, true);
            else
                verify->discard();
        }
    } else {
        performSegue(QStringLiteral("loginSegue"), nullptr);
    }
    Q_EMIT launchDecided(gesture);
}

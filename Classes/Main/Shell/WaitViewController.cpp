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
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// How long the secrets wait for the first paint of the scene: a scene that is not painted (a
// window not exposed yet, a hidden one) still decides, only a little later.
constexpr int SecretsFallbackMs = 50;

QLabel *launchLabel(const QString &text, const QString &name, int pixelSize, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

WaitViewController::WaitViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("WaitViewController"));
    // The gradient covers every pixel: nothing is filled beneath it first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_secretsFallback.setSingleShot(true);
    m_secretsFallback.setInterval(SecretsFallbackMs);
    connect(&m_secretsFallback, &QTimer::timeout, this, &WaitViewController::startReadingSecrets);
}

void WaitViewController::viewDidLoad()
{
    // Fonts and palettes rather than style sheets: the launch scene is the first frame, and a
    // style sheet puts a whole style in front of every widget it touches.
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(3);
    QLabel *name = launchLabel(QStringLiteral("Fieldpad"), QStringLiteral("appNameLabel"), 44, Qt::white, this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    QLabel *subtitle = launchLabel(QStringLiteral("外勤服务"), QStringLiteral("subtitleLabel"), 20,
                                   QColor(255, 255, 255, 200), this);
    QFont spaced = subtitle->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    subtitle->setFont(spaced);
    layout->addWidget(subtitle);
    layout->addStretch(4);
}

void WaitViewController::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(96, 138, 214));
    shade.setColorAt(1, QColor(58, 93, 165));
    painter.fillRect(event->rect(), shade);
    // Once this frame is out, not inside the paint.
    if (m_pendingSecrets)
        QTimer::singleShot(0, this, &WaitViewController::startReadingSecrets);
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

    // Opening the secret store (its libraries, its bus connection) must not hold up the first
    // frame: the secrets are read once the scene has been painted.
    m_pendingSecrets = [this, generation, state] { readSecrets(generation, state); };
    m_secretsFallback.start();
}

void WaitViewController::startReadingSecrets()
{
    m_secretsFallback.stop();
    if (const std::function<void()> read = std::exchange(m_pendingSecrets, {}))
        read();
}

void WaitViewController::readSecrets(int generation, const std::shared_ptr<LaunchState> &state)
{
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
    m_pendingSecrets = {};
    m_secretsFallback.stop();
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

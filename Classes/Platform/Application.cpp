#include "Application.h"

#include "Log.h"

#include <QGuiApplication>
#include <QTimer>

Application *Application::instance()
{
    static Application *app = new Application;
    return app;
}

Application::Application()
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive:
                changeState(State::Active);
                break;
            case Qt::ApplicationInactive:
                changeState(State::Inactive);
                break;
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended:
                changeState(State::Background);
                break;
            }
        });
        connect(gui, &QCoreApplication::aboutToQuit, this, &Application::willTerminate);
    }
}

void Application::changeState(State next)
{
    if (next == m_state)
        return;
    const State previous = m_state;
    m_state = next;
    if (previous == State::Active)
        Q_EMIT willResignActive();
    if (previous == State::Background)
        Q_EMIT willEnterForeground();
    if (next == State::Background)
        Q_EMIT didEnterBackground();
    if (next == State::Active)
        Q_EMIT didBecomeActive();
}

void Application::setIconBadgeNumber(int number)
{
    m_badge = number;
    qCInfo(lcApp).noquote() << "icon badge" << number;
}

void Application::registerUserNotificationSettings()
{
    qCInfo(lcApp).noquote() << "notification settings: alert, badge, sound";
    QTimer::singleShot(0, this, &Application::didRegisterUserNotificationSettings);
}

void Application::registerForRemoteNotifications()
{
    QTimer::singleShot(0, this, [this] {
        Q_EMIT didFailToRegisterForRemoteNotifications(
            QStringLiteral("no remote-notification service on this platform"));
    });
}

void Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    m_backgroundExpiry = std::move(expirationHandler);
    qCInfo(lcApp).noquote() << "background task begun";
}

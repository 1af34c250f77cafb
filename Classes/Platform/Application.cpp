/*
 * Turns the host's application states into three states and emits the signals for each change;
 * answers notification registration later from the event loop; fires local notifications on
 * timers. A notification fired while the app is active goes straight to
 * didReceiveLocalNotification. Otherwise DesktopNotifications shows it, and opening it raises the
 * windows and delivers it. One the desktop refuses is held in m_undelivered until the next change
 * to Active. The single instance is made on the first instance() call and is never deleted.
 */
#include "Application.h"

#include "DesktopNotifications.h"
#include "Log.h"
#include "PushClient.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

Application *Application::instance()
{
    // Made once, on first use. If the first call comes before the QGuiApplication exists, the
    // constructor finds no GUI application and no state changes are ever followed.
    static Application *app = new Application;
    return app;
}

Application::Application()
{
    // Under a plain QCoreApplication (console runs, tests) nothing is connected, so the state
    // stays Inactive unless setStateForTesting changes it.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationActive:
                changeState(State::Active);
                break;
            case Qt::ApplicationInactive:
                changeState(State::Inactive);
                break;
            // Hidden and Suspended both count as Background.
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
    // Signals for leaving the old state come before those for entering the new one. Background to
    // Active emits willEnterForeground, then didBecomeActive, then the held notifications. Active
    // to Background emits willResignActive, then didEnterBackground. Inactive to Active emits only
    // didBecomeActive.
    const State previous = m_state;
    m_state = next;
    if (previous == State::Active)
        Q_EMIT willResignActive();
    if (previous == State::Background)
        Q_EMIT willEnterForeground();
    if (next == State::Background)
        Q_EMIT didEnterBackground();
    if (next == State::Active) {
        Q_EMIT didBecomeActive();
        // What the desktop could not show reaches the user now.
        const QList<LocalNotification> waiting = std::exchange(m_undelivered, {});
        for (const LocalNotification &notification : waiting)
            Q_EMIT didReceiveLocalNotification(notification);
    }
}

void Application::setIconBadgeNumber(int number)
{
    // Only kept and logged; nothing is drawn on an icon.
    m_badge = number;
    qCInfo(lcApp).noquote() << "icon badge" << number;
}

void Application::registerUserNotificationSettings()
{
    qCInfo(lcApp).noquote() << "notification settings: alert, badge, sound";
    // Zero-delay timer: the signal arrives from the event loop after this call has returned, as a
    // platform's answer would.
    QTimer::singleShot(0, this, &Application::didRegisterUserNotificationSettings);
}

void Application::registerForRemoteNotifications()
{
    QTimer::singleShot(0, this, [this] {
        // The token is read when the timer fires, not when registration was asked for.
        const QByteArray token = PushClient::instance()->localDeviceToken();
        qCInfo(lcApp).noquote() << "remote notifications: no push service on this platform; using the device token of"
                                << "the local push channel";
        Q_EMIT didRegisterForRemoteNotifications(token);
    });
}

void Application::scheduleLocalNotification(const LocalNotification &notification)
{
    if (notification.repeatInterval != 0)
        qCWarning(lcApp).noquote() << "local notification: repetition is not supported; fired once";
    // An invalid fireDate fires at once. A date in the past is clamped, so 5 s ago gives msecsTo
    // -5000, which becomes 0.
    qint64 delayMs = 0;
    if (notification.fireDate.isValid())
        delayMs = qMax<qint64>(0, QDateTime::currentDateTime().msecsTo(notification.fireDate));
    QTimer::singleShot(std::chrono::milliseconds(delayMs), this,
                       [this, notification] { fireLocalNotification(notification); });
}

void Application::fireLocalNotification(const LocalNotification &notification)
{
    // The notification's badge number replaces the current one, even when it is 0.
    setIconBadgeNumber(notification.applicationIconBadgeNumber);
    if (m_state == State::Active) {
        Q_EMIT didReceiveLocalNotification(notification);
        return;
    }
    // Made once, on the first notification fired while the app is not active, and owned by this
    // object; the activated connection is made only that once.
    if (!m_desktop) {
        m_desktop = new DesktopNotifications(this);
        connect(m_desktop, &DesktopNotifications::activated, this, [this](const LocalNotification &opened) {
            bringToFront();
            Q_EMIT didReceiveLocalNotification(opened);
        });
    }
    // Called only when the desktop cannot show it. If the app has become active meanwhile it is
    // delivered now; otherwise changeState delivers it later.
    m_desktop->show(notification, [this, notification](const QString &reason) {
        qCWarning(lcApp).noquote() << QStringLiteral("local notification not shown by the desktop (%1); it comes up "
                                                     "when the app is next in front")
                                          .arg(reason);
        if (m_state == State::Active)
            Q_EMIT didReceiveLocalNotification(notification);
        else
            m_undelivered.append(notification);
    });
}

void Application::bringToFront()
{
    // Opening a notification brings the app forward, as it would on the tablet.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Hidden windows and windows with a parent are left alone.
        if (!window->isVisible() || window->parentWidget())
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

void Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    // Replaces any earlier handler; the handler is only stored here.
    m_backgroundExpiry = std::move(expirationHandler);
    qCInfo(lcApp).noquote() << "background task begun";
}

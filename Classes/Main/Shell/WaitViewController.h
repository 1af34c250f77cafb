#pragma once

#include "ViewController.h"

#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

// The launch scene. Each time it is about to appear it decides how the user signs in: with the
// gesture pattern when one is stored for the stored user and a stored session may resume,
// otherwise with the password ("loginSegue").
class WaitViewController : public ViewController
{
    Q_OBJECT

public:
    explicit WaitViewController(QWidget *parent = nullptr);

    // What the decision reads; gathered asynchronously because the secrets come from the keychain.
    struct LaunchState
    {
        QVariant userName;   // user defaults "userName"; invalid when absent
        QVariant autoLogin;  // user defaults "autoLogin"
        bool hasPassword = false;
        QString password;    // keychain item "userPwd"
        QString pattern;     // keychain item "Gesture": the pattern
        QString patternAccount; // and the (escaped) user name it was stored for
    };
    // True when the gesture pattern may sign the stored user in again.
    static bool offersGesture(const LaunchState &state);

Q_SIGNALS:
    // The decision has been carried out (tests wait for it).
    void launchDecided(bool gesture);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void readSecrets(int generation, const std::shared_ptr<LaunchState> &state);
    void startReadingSecrets();
    void decide(const LaunchState &state);
    // A settings file that could not be read was kept aside at start: say so, once.
    void tellAboutLostSettings();

    int m_generation = 0;
    // The keychain reads of this showing, waiting for the scene's first paint.
    std::function<void()> m_pendingSecrets;
    QTimer m_secretsFallback;
};

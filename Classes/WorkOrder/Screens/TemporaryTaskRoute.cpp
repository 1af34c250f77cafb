/*
 * Opens the temporary work order by following the merchant detail's registered
 * "CreateTemporaryTask" segue, handing the new scene the merchant number and id, and pushing it
 * without animation. For a demo, an environment variable installs an application-wide event filter
 * that waits for the first Show of a home screen, opens the work order over it once, and then
 * deletes itself.
 */
#include "TemporaryTaskRoute.h"

#include "CreateTemporaryTaskViewController.h"
#include "HandOver.h"
#include "NavigationController.h"
#include "Storyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace TemporaryTaskRoute {

namespace {

// Waits for the first showing of the home screen, then opens the work order over it once.
class HomeWatch : public QObject
{
public:
    HomeWatch(const QString &merchantNo, const QString &merchantId)
        : QObject(QCoreApplication::instance()), m_merchantNo(merchantNo), m_merchantId(merchantId)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees every object's events, so the class-name check is what picks out a home
        // screen.
        if (event->type() == QEvent::Show && watched->inherits("HomeViewController")) {
            // The filter is removed at once, so a later showing of this home, or of another one,
            // never opens a second work order.
            QCoreApplication::instance()->removeEventFilter(this);
            // After the home's own appearance has run to its end.
            QTimer::singleShot(0, this, [this, home = QPointer<QObject>(watched)] {
                // The QPointer goes null if the home is destroyed before the timer fires, and then
                // only the warning is given.
                auto *screen = qobject_cast<ViewController *>(home.data());
                if (!screen || !open(screen->navigationController(), m_merchantNo, m_merchantId))
                    qWarning("FIELDPAD_DEMO_MERCHANT: the temporary work order could not be opened");
                deleteLater();
            });
        }
        // Returning false lets the Show event still reach the home.
        return false;
    }

private:
    QString m_merchantNo;
    QString m_merchantId;
};

} // namespace

CreateTemporaryTaskViewController *open(NavigationController *navigation, const QString &merchantNo,
                                        const QString &merchantId)
{
    Storyboard::SegueTarget target;
    if (!navigation
        || !Storyboard::segueTarget(QStringLiteral("MerchantDetailViewController"), QStringLiteral("CreateTemporaryTask"),
                                    &target))
        return nullptr;
    auto *screen = qobject_cast<CreateTemporaryTaskViewController *>(
        Storyboard::instantiate(target.storyboard, target.scene));
    if (!screen)
        return nullptr;
    // If either value cannot be handed over, the screen has not been pushed yet and nothing else
    // holds it, so it is deleted here.
    if (!HandOver::set(screen, "merchantNo", merchantNo) || !HandOver::set(screen, "merchantId", merchantId)) {
        delete screen;
        return nullptr;
    }
    navigation->pushViewController(screen, false);
    return screen;
}

void openOverHomeWhenAsked()
{
    // Because of the trim, a value of only whitespace counts as unset.
    const QString merchantNo = qEnvironmentVariable("FIELDPAD_DEMO_MERCHANT").trimmed();
    if (merchantNo.isEmpty())
        return;
    // The merchant's id is the detail's to hand over; the work order reads the lookup's.
    QCoreApplication::instance()->installEventFilter(new HomeWatch(merchantNo, QString()));
}

} // namespace TemporaryTaskRoute

/*
 * Drives the temporary-task creation screen in tests. open builds it from the storyboard target
 * that the merchant detail screen's CreateTemporaryTask segue names, hands it the merchant number
 * and id, and pushes it without animation. The other helpers tap a row of a DIY select list, or a
 * button of the topmost open alert chosen by title.
 */
#include "TemporaryTaskDemo.h"

#include "AlertView.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYSelectView.h"
#include "HandOver.h"
#include "NavigationController.h"
#include "Storyboard.h"
#include "UiHelpers.h"

#include <QListView>
#include <QPushButton>

namespace TemporaryTaskDemo {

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
    // If either handover fails, the screen was never pushed, so it is deleted here and nullptr is
    // returned.
    if (!HandOver::set(screen, "merchantNo", merchantNo) || !HandOver::set(screen, "merchantId", merchantId)) {
        delete screen;
        return nullptr;
    }
    navigation->pushViewController(screen, false);
    return screen;
}

bool chooseRow(DIYSelectView *list, int row)
{
    if (!list || !list->isVisible() || !list->tableView())
        return false;
    QListView *table = list->tableView();
    const QModelIndex index = table->model()->index(row, 0);
    if (!index.isValid())
        return false;
    // Scrolling first brings the row into view before its visual rectangle's centre is tapped.
    table->scrollTo(index);
    UiTest::tapAt(table->viewport(), table->visualRect(index).center());
    return true;
}

AlertView *openAlert(const QString &title)
{
    const QList<AlertView *> alerts = AlertView::openAlerts();
    // Only the last open alert is considered; an older alert with that title is not found.
    if (alerts.isEmpty() || alerts.last()->title() != title)
        return nullptr;
    return alerts.last();
}

bool tapAlertButton(const QString &alertTitle, const QString &buttonTitle)
{
    AlertView *alert = openAlert(alertTitle);
    if (!alert)
        return false;
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        if (alert->buttonTitleAtIndex(i) != buttonTitle)
            continue;
        // Buttons are found by their index in the alert's object names, so the title's index picks
        // the widget.
        auto *button = UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(i));
        if (!button)
            return false;
        UiTest::tap(button);
        return true;
    }
    return false;
}

} // namespace TemporaryTaskDemo

#include "TemporaryTaskDemo.h"

#include "AlertView.h"
#include "CreateTemporaryTaskViewController.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "MerPhotoView.h"
#include "NavigationController.h"
#include "PhotoOwner.h"
#include "PhotoTestSupport.h"
#include "HandOver.h"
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
    if (!HandOver::set(screen, "merchantNo", merchantNo) || !HandOver::set(screen, "merchantId", merchantId)) {
        delete screen;
        return nullptr;
    }
    navigation->pushViewController(screen, false);
    return screen;
}

DIYSelectView *openList(CreateTemporaryTaskViewController *screen, DIYSelectField *field, const QString &listName)
{
    UiTest::tap(field);
    auto *list = UiTest::find<DIYSelectView>(screen, listName);
    return list && list->isVisible() ? list : nullptr;
}

bool takePhoto(CreateTemporaryTaskViewController *screen, int strip, PhotoTest::ScriptedCamera &camera,
               const QImage &picture)
{
    PhotoView *view = screen->photoView() ? screen->photoView()->photoViews().value(strip) : nullptr;
    if (!view)
        return false;
    PhotoSlot *empty = nullptr;
    for (PhotoSlot *slot : view->slotButtons()) {
        if (!slot->isFilled()) {
            empty = slot;
            break;
        }
    }
    if (!empty)
        return false;
    UiTest::tap(empty);
    if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
        return false;
    ImagePicker *picker = camera.nextPicker();
    if (!picker)
        return false;
    picker->finishPicking(picture);
    return true;
}

bool chooseRow(DIYSelectView *list, int row)
{
    if (!list || !list->isVisible() || !list->tableView())
        return false;
    QListView *table = list->tableView();
    const QModelIndex index = table->model()->index(row, 0);
    if (!index.isValid())
        return false;
    table->scrollTo(index);
    UiTest::tapAt(table->viewport(), table->visualRect(index).center());
    return true;
}

AlertView *openAlert(const QString &title)
{
    const QList<AlertView *> alerts = AlertView::openAlerts();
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
        auto *button = UiTest::find<QPushButton>(alert, QStringLiteral("alertButton%1").arg(i));
        if (!button)
            return false;
        UiTest::tap(button);
        return true;
    }
    return false;
}

} // namespace TemporaryTaskDemo

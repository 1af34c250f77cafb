/*
 * Opens the temporary-task screen as the merchant detail's segue does and drives its select lists
 * and photo strips. open looks the segue's target up in the storyboard registry, instantiates that
 * scene, hands over the merchant number and id, and pushes it without animation. openList and
 * takePhoto work on a screen open returned: each taps a widget, then checks that the next thing a
 * user would see appeared, giving null or false at the first step that did not.
 */
#include "TemporaryTaskDemo.h"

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

namespace TemporaryTaskDemo {

CreateTemporaryTaskViewController *open(NavigationController *navigation, const QString &merchantNo,
                                        const QString &merchantId)
{
    Storyboard::SegueTarget target;
    // A null navigation is refused before any scene is made.
    if (!navigation
        || !Storyboard::segueTarget(QStringLiteral("MerchantDetailViewController"), QStringLiteral("CreateTemporaryTask"),
                                    &target))
        return nullptr;
    auto *screen = qobject_cast<CreateTemporaryTaskViewController *>(
        Storyboard::instantiate(target.storyboard, target.scene));
    if (!screen)
        return nullptr;
    // The screen has not been pushed yet, so it is deleted here when either value cannot be handed
    // over.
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
    // value(strip) gives null for a strip index out of range, as does a screen with no photo view.
    PhotoView *view = screen->photoView() ? screen->photoView()->photoViews().value(strip) : nullptr;
    if (!view)
        return false;
    PhotoSlot *empty = nullptr;
    // The first unfilled slot in slotButtons order is used; a strip with every slot filled returns
    // false.
    for (PhotoSlot *slot : view->slotButtons()) {
        if (!slot->isFilled()) {
            empty = slot;
            break;
        }
    }
    if (!empty)
        return false;
    UiTest::tap(empty);
    // The slot's tap opens a sheet; the library entry is chosen from it, so the picker comes from
    // the scripted camera.
    if (!PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
        return false;
    ImagePicker *picker = camera.nextPicker();
    if (!picker)
        return false;
    // The picture is delivered and true returned without checking that the slot now shows it.
    picker->finishPicking(picture);
    return true;
}

} // namespace TemporaryTaskDemo

/*
 * Prepares each photo-control case. init drops the window and the storyboard registrations,
 * registers only the viewer segue from PhotoOwnerScreen, empties Documents and installs a fresh
 * scripted camera as the image source. showOwner then builds the owner screen inside a navigation
 * and shows it as the window's root. cleanup tears down the window, runs the deferred deletions
 * and removes the camera. It fails the case if any photo-notification observation is still
 * registered.
 */
#include "PhotoOwnerTest.h"

#include "ImagePicker.h"
#include "NavigationController.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "PhotoOwnerScreen.h"
#include "PhotoViewController.h"
#include "Storyboard.h"
#include "Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

PhotoOwnerScreen *PhotoOwnerTest::showOwner(const QVariantList &types, const QVariantList &records,
                                            const QStringList &picArr)
{
    auto *owner = new PhotoOwnerScreen;
    owner->types = types;
    owner->records = records;
    owner->picArr = picArr;
    // m_navigation keeps the navigation so a case can push onto it or inspect it.
    m_navigation = new NavigationController(owner);
    Window::instance()->setRootViewController(m_navigation);
    Window::instance()->makeKeyAndVisible();
    return owner;
}

void PhotoOwnerTest::flushDeletes()
{
    // processEvents lets queued work post its deleteLater calls first; sendPostedEvents with
    // DeferredDelete then runs those deletions, which processEvents alone leaves pending.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PhotoOwnerTest::init()
{
    Window::destroyInstance();
    Storyboard::clearForTesting();
    PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoOwnerScreen"), QStringLiteral("Test"));
    QDir(Paths::documents()).removeRecursively();
    m_camera = std::make_shared<PhotoTest::ScriptedCamera>();
    ImagePicker::setSource(m_camera);
}

void PhotoOwnerTest::cleanup()
{
    Window::destroyInstance();
    // The deletions run before the observation count is read, so screens scheduled for deletion
    // are already gone.
    flushDeletes();
    ImagePicker::setSource(nullptr);
    // A screen gone without ending its observations would hear the next case's notifications.
    QCOMPARE(PhotoNotifications::observationCount(), 0);
}

#pragma once

// The fixture of the photo controls' tests, which drive them through PhotoOwnerScreen: each case
// begins with no window, only the viewer's segue registered, Documents emptied and pictures coming
// from a scripted camera; after it the window goes, what it left to delete is deleted, the camera
// is taken away, and no screen may still be observing the photo notifications. A test derives from
// it and adds its own init()/cleanup() only for what it does besides, calling these.
#include "PhotoTestSupport.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <memory>

class NavigationController;
class PhotoOwnerScreen;

class PhotoOwnerTest : public QObject
{
    Q_OBJECT

protected:
    std::shared_ptr<PhotoTest::ScriptedCamera> m_camera;
    NavigationController *m_navigation = nullptr;

    // The owner screen with these document types, photo records and upload list, as the root of
    // a navigation in the shown window.
    PhotoOwnerScreen *showOwner(const QVariantList &types, const QVariantList &records,
                                const QStringList &picArr = {});

    // What the event loop has posted, deletions included, is done.
    static void flushDeletes();

protected Q_SLOTS:
    void init();
    void cleanup();
};

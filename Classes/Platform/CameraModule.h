#pragma once

#include "GreyFrame.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// A live camera as a widget: the viewfinder fills it. Still pictures for the image picker, and
// every frame of the viewfinder for readers that look at them (the barcode reader). Deleting the
// view (or its parent) gives the camera back.
class CameraView : public QWidget
{
public:
    enum class Quality { High, Normal, Low };

    // Called on the GUI thread; none of them after the view has begun to be destroyed.
    struct Handlers
    {
        std::function<void(bool ready)> readyForCapture; // the shutter may be used, or not any more
        std::function<void(const QImage &picture)> captured;
        std::function<void(const QString &text)> failed; // the camera's own words, for the user
        std::function<void(const QImage &frame)> frame;  // optional: each frame as it is shown
        // Optional: the frames as 8-bit grey, for readers that look for codes in them. Frames that
        // come while the previous one is still being handled are skipped: a reader that takes its
        // time is handed the newest frame next, never a backlog.
        std::function<void(const GreyFrame &frame)> greyFrame;
    };

    using QWidget::QWidget;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isReadyForCapture() const = 0;
    // Takes a still picture, answered through `captured` or `failed`; false when it could not
    // even start (`failed` has been told why).
    virtual bool capture() = 0;
};

// The camera module: the one part of the app that needs the multimedia libraries, in a library of
// its own beside the program ("fieldpad_camera"), loaded the first time a camera is asked for, so
// that start-up does not load them. Without the module there is no camera: whoever wanted one
// says so in the log, with loadError().
class CameraModule
{
public:
    // Raised whenever this interface changes: a module built for another one is refused.
    static constexpr int InterfaceVersion = 2;

    virtual ~CameraModule() = default;

    // A camera is attached now.
    virtual bool hasCamera() const = 0;
    // The default camera, already running once start() is called.
    virtual CameraView *createView(CameraView::Quality quality, CameraView::Handlers handlers, QWidget *parent) = 0;

    // The module, loaded on the first call; null when it is missing or does not load, with the
    // reason in loadError().
    static CameraModule *instance();
    static QString loadError();
    // Why there is no camera to use now (the module does not load, or no camera is attached), for
    // the log; empty when there is one.
    static QString missingCameraReason();
    // Where the module is looked for: beside the program.
    static QString defaultPath();
    // Tests: load from `path` instead (empty: the default), trying again at the next instance().
    // A module once loaded stays in memory; only which one instance() answers changes.
    static void setPathForTesting(const QString &path);
};

// What the module exports, unmangled: its CameraModule for `interfaceVersion`, null for another.
extern "C" {
using FieldpadCameraModuleEntry = CameraModule *(*)(int interfaceVersion);
}
#define FIELDPAD_CAMERA_MODULE_ENTRY "fieldpad_camera_module"

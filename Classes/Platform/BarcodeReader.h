#pragma once

#include "GreyFrame.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Where the barcode reader's pictures come from: the camera, or a still image.
class BarcodeFrameSource
{
public:
    // last: no other frame follows (a still image).
    using Frames = std::function<void(const GreyFrame &frame, bool last)>;
    using Failed = std::function<void(const QString &text)>; // what went wrong, in the user's words

    virtual ~BarcodeFrameSource() = default;
    virtual bool isAvailable() const = 0;
    // Shows what the source looks at in a widget made under parent (returned, owned by parent)
    // and hands its frames to `frames` on the GUI thread, for as long as that widget lives or
    // until stop(). Nothing is called once the widget has begun to be destroyed.
    virtual QWidget *start(QWidget *parent, Frames frames, Failed failed) = 0;
    // No more frames are wanted: a camera is given back at once, not when the screen goes.
    virtual void stop(QWidget *view) {}
};

// One picture, shown as it is and handed to the reader once: for tests and demos, and for
// machines without a camera.
class StillImageSource : public BarcodeFrameSource
{
public:
    explicit StillImageSource(QImage image) : m_image(std::move(image)) {}
    // Read when the reader starts; a file that cannot be read is said on the reader's screen.
    explicit StillImageSource(QString path) : m_path(std::move(path)) {}

    bool isAvailable() const override { return true; }
    QWidget *start(QWidget *parent, Frames frames, Failed failed) override;

private:
    QImage m_image;
    QString m_path;
};

// The barcode reader's side of the platform: whether there is anything to read with, and which
// source the reader screens (BarcodeReaderView) use.
//
// The default source is an image file when the environment variable FIELDPAD_BARCODE_IMAGE names
// one (demos, and machines without a camera: the file is read each time the reader opens, so it
// can be swapped between reads), otherwise the camera (through the camera module, loaded on first
// use). With neither, the reader is not available and the scan button says so.
class BarcodeReader
{
public:
    static constexpr const char *ImageVariable = "FIELDPAD_BARCODE_IMAGE";

    // A reader can open now: a camera is attached, or an image stands in for it.
    static bool isAvailable();
    // What a scan button shows when it is not.
    static QString unavailableText() { return QStringLiteral("没有可用的相机，无法扫描条码"); }

    // Replaces where pictures come from, for every reader made from now on; nullptr restores
    // the default.
    static void setSource(std::shared_ptr<BarcodeFrameSource> source);
    static std::shared_ptr<BarcodeFrameSource> source();
};

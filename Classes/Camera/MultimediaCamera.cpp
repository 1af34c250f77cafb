// The camera module: the camera on Qt Multimedia, in a library of its own so that the app loads
// the multimedia stack (and its audio and codec libraries) only when a camera is first wanted.
#include "CameraModule.h"
#include "GreyImage.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <cstring>

namespace {

// A frame as 8-bit grey. Most cameras deliver YUV, whose Y plane is the grey picture already:
// copied as it is, which costs far less than converting the frame to a colour image first.
GreyFrame greyOf(QVideoFrame frame)
{
    using Format = QVideoFrameFormat::PixelFormat;
    const Format format = frame.pixelFormat();
    const bool planar = format == Format::Format_NV12 || format == Format::Format_NV21
        || format == Format::Format_YUV420P || format == Format::Format_YUV422P || format == Format::Format_YV12
        || format == Format::Format_IMC1 || format == Format::Format_IMC2 || format == Format::Format_IMC3
        || format == Format::Format_IMC4 || format == Format::Format_Y8;
    const bool packed = format == Format::Format_YUYV || format == Format::Format_UYVY;
    if ((!planar && !packed) || !frame.map(QVideoFrame::ReadOnly))
        return GreyImage::frame(frame.toImage());
    GreyFrame grey;
    grey.width = frame.width();
    grey.height = frame.height();
    grey.bytes.resize(qsizetype(grey.width) * grey.height);
    const uchar *bits = frame.bits(0);
    const int stride = frame.bytesPerLine(0);
    auto *out = reinterpret_cast<uchar *>(grey.bytes.data());
    for (int y = 0; y < grey.height; ++y, out += grey.width) {
        const uchar *row = bits + qsizetype(y) * stride;
        if (planar) {
            std::memcpy(out, row, size_t(grey.width));
        } else {
            // Y U Y V or U Y V Y: every other byte is a Y.
            const int first = format == Format::Format_UYVY ? 1 : 0;
            for (int x = 0; x < grey.width; ++x)
                out[x] = row[2 * x + first];
        }
    }
    frame.unmap();
    return grey;
}

class MultimediaCameraView : public CameraView
{
public:
    MultimediaCameraView(Quality quality, Handlers handlers, QWidget *parent)
        : CameraView(parent), m_handlers(std::move(handlers))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *viewfinder = new QVideoWidget(this);
        layout->addWidget(viewfinder);

        m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
        m_capture = new QImageCapture(this);
        switch (quality) {
        case Quality::High:
            m_capture->setQuality(QImageCapture::HighQuality);
            break;
        case Quality::Normal:
            m_capture->setQuality(QImageCapture::NormalQuality);
            break;
        case Quality::Low:
            m_capture->setQuality(QImageCapture::LowQuality);
            break;
        }
        m_session.setCamera(m_camera);
        m_session.setImageCapture(m_capture);
        m_session.setVideoOutput(viewfinder);

        QObject::connect(m_capture, &QImageCapture::readyForCaptureChanged, this, [this](bool ready) {
            if (m_handlers.readyForCapture)
                m_handlers.readyForCapture(ready);
        });
        QObject::connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &picture) {
            if (m_handlers.captured)
                m_handlers.captured(picture);
        });
        QObject::connect(m_capture, &QImageCapture::errorOccurred, this,
                         [this](int, QImageCapture::Error, const QString &text) { fail(text); });
        QObject::connect(m_camera, &QCamera::errorOccurred, this,
                         [this](QCamera::Error, const QString &text) { fail(text); });
        if (m_handlers.frame)
            QObject::connect(viewfinder->videoSink(), &QVideoSink::videoFrameChanged, this,
                             [this](const QVideoFrame &frame) {
                                 if (m_handlers.frame && frame.isValid())
                                     m_handlers.frame(frame.toImage());
                             });
        if (m_handlers.greyFrame)
            QObject::connect(viewfinder->videoSink(), &QVideoSink::videoFrameChanged, this,
                             [this](const QVideoFrame &frame) { takeGreyFrame(frame); });
    }

    ~MultimediaCameraView() override
    {
        // Whoever asked is going away too: nothing more reaches them.
        m_handlers = {};
        m_camera->stop();
    }

    void start() override { m_camera->start(); }
    void stop() override { m_camera->stop(); }
    bool isReadyForCapture() const override { return m_capture->isReadyForCapture(); }

    bool capture() override
    {
        if (m_capture->capture() >= 0)
            return true;
        fail(m_capture->errorString());
        return false;
    }

private:
    // Only the newest frame waits; it is handed on once what is before it in the event queue (more
    // frames, taken here, and the reader's own work) is done.
    void takeGreyFrame(const QVideoFrame &frame)
    {
        if (!frame.isValid())
            return;
        const bool waiting = m_nextGreyFrame.isValid();
        m_nextGreyFrame = frame;
        if (waiting)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QVideoFrame next = std::exchange(m_nextGreyFrame, QVideoFrame());
                if (m_handlers.greyFrame && next.isValid())
                    m_handlers.greyFrame(greyOf(next));
            },
            Qt::QueuedConnection);
    }

    void fail(const QString &text)
    {
        if (m_handlers.failed)
            m_handlers.failed(text);
    }

    Handlers m_handlers;
    QMediaCaptureSession m_session;
    QCamera *m_camera;
    QImageCapture *m_capture;
    QVideoFrame m_nextGreyFrame;
};

class MultimediaCameraModule : public CameraModule
{
public:
    bool hasCamera() const override { return !QMediaDevices::videoInputs().isEmpty(); }

    CameraView *createView(CameraView::Quality quality, CameraView::Handlers handlers, QWidget *parent) override
    {
        return new MultimediaCameraView(quality, std::move(handlers), parent);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT CameraModule *fieldpad_camera_module(int interfaceVersion)
{
    if (interfaceVersion != CameraModule::InterfaceVersion)
        return nullptr;
    static MultimediaCameraModule module;
    return &module;
}

// The camera module: the camera on Qt Multimedia, in a library of its own so that the app loads
// the multimedia stack (and its audio and codec libraries) only when a camera is first wanted.
#include "CameraModule.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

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
    void fail(const QString &text)
    {
        if (m_handlers.failed)
            m_handlers.failed(text);
    }

    Handlers m_handlers;
    QMediaCaptureSession m_session;
    QCamera *m_camera;
    QImageCapture *m_capture;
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

/*
 * Supplies the barcode reader's pictures and picks where they come from for the whole process.
 * installedSource holds one shared source; source() installs a DeviceFrameSource when none is set.
 * On each call, DeviceFrameSource checks the image variable in the environment. When it names a
 * file, it starts a StillImageSource for that file; otherwise it hands over to CameraFrameSource,
 * which makes a CameraView through CameraModule. A still image is shown in a StillPreview and
 * handed over as a single last frame from a zero-delay timer.
 */
#include "BarcodeReader.h"

#include "CameraModule.h"
#include "GreyImage.h"
#include "Log.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// The still image, fitted into the screen on black as a camera's view would be.
class StillPreview : public QWidget
{
public:
    StillPreview(QImage image, QWidget *parent) : QWidget(parent), m_image(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_image.isNull())
            return;
        // Fitted without distortion and centred, with black bands. A 400 x 300 image in an 800 x
        // 800 widget becomes 800 x 600, with 100-pixel bands above and below.
        QSize size = m_image.size().scaled(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

class CameraFrameSource : public BarcodeFrameSource
{
public:
    bool isAvailable() const override { return CameraModule::missingCameraReason().isEmpty(); }

    QWidget *start(QWidget *parent, Frames frames, Failed failed) override
    {
        CameraModule *module = CameraModule::instance();
        // With no module, failed is called before the widget is returned; the black preview still
        // gives the caller a widget to lay out.
        if (!module) {
            failed(BarcodeReader::unavailableText());
            return new StillPreview(QImage(), parent);
        }
        CameraView::Handlers handlers;
        // The camera's own text follows a fixed prefix.
        handlers.failed = [failed = std::move(failed)](const QString &text) {
            failed(QStringLiteral("相机不可用：") + text);
        };
        // Camera frames never carry last = true, so the reader keeps looking.
        handlers.greyFrame = [frames = std::move(frames)](const GreyFrame &frame) { frames(frame, false); };
        CameraView *view = module->createView(CameraView::Quality::Normal, std::move(handlers), parent);
        view->start();
        return view;
    }

    void stop(QWidget *view) override
    {
        // The StillPreview returned when there is no module is not a CameraView, so nothing is
        // stopped for it.
        if (auto *camera = dynamic_cast<CameraView *>(view))
            camera->stop();
    }
};

// An image file named in the environment, else the camera.
class DeviceFrameSource : public BarcodeFrameSource
{
public:
    bool isAvailable() const override
    {
        // Why there is nothing to read with.
        const QString without = imagePath().isEmpty() ? CameraModule::missingCameraReason() : QString();
        // Said once each time it changes, not at every ask.
        static QString told;
        if (without != told) {
            told = without;
            if (!without.isEmpty())
                qCWarning(lcApp).noquote() << "barcode reader: not available," << without << "(an image file named by"
                                           << BarcodeReader::ImageVariable << "stands in for a camera)";
        }
        return without.isEmpty();
    }

    QWidget *start(QWidget *parent, Frames frames, Failed failed) override
    {
        const QString path = imagePath();
        if (!path.isEmpty()) {
            qCInfo(lcApp).noquote() << "barcode reader: reading the image" << QFileInfo(path).fileName();
            // The temporary source may go right after this line: everything the timer needs is
            // captured by value in the preview's lambda.
            return StillImageSource(path).start(parent, std::move(frames), std::move(failed));
        }
        return m_camera.start(parent, std::move(frames), std::move(failed));
    }

    // For a still preview this reaches CameraFrameSource::stop, which ignores widgets that are not
    // a CameraView.
    void stop(QWidget *view) override { m_camera.stop(view); }

private:
    // Read afresh on every call, so a change to the variable counts from the next isAvailable or
    // start.
    static QString imagePath() { return qEnvironmentVariable(BarcodeReader::ImageVariable); }

    CameraFrameSource m_camera;
};

std::shared_ptr<BarcodeFrameSource> &installedSource()
{
    static std::shared_ptr<BarcodeFrameSource> source;
    return source;
}

} // namespace

QWidget *StillImageSource::start(QWidget *parent, Frames frames, Failed failed)
{
    // An image given to the constructor wins; the path is read only when there is no image.
    QImage image = m_image;
    QString problem;
    if (image.isNull() && !m_path.isEmpty()) {
        QImageReader reader(m_path);
        // Applies the file's own orientation tag, so a rotated photo is read upright.
        reader.setAutoTransform(true);
        image = reader.read();
        if (image.isNull()) {
            qCWarning(lcApp).noquote() << "barcode reader: cannot read the image" << m_path << reader.errorString();
            problem = QStringLiteral("无法读取图片 %1").arg(QFileInfo(m_path).fileName());
        }
    }
    auto *preview = new StillPreview(image, parent);
    // Handed on once the reader is on screen, as a camera's first frame would be.
    QTimer::singleShot(0, preview, [image, problem, frames = std::move(frames), failed = std::move(failed)] {
        if (!problem.isEmpty())
            failed(problem);
        else
            frames(GreyImage::frame(image), true);
    });
    return preview;
}

bool BarcodeReader::isAvailable()
{
    return source()->isAvailable();
}

void BarcodeReader::setSource(std::shared_ptr<BarcodeFrameSource> source)
{
    // Readers already made keep the source they took when they were built. nullptr empties the
    // slot, and the next source() installs the default again.
    installedSource() = std::move(source);
}

std::shared_ptr<BarcodeFrameSource> BarcodeReader::source()
{
    if (!installedSource())
        installedSource() = std::make_shared<DeviceFrameSource>();
    return installedSource();
}

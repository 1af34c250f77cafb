/*
 * Lets the user take a picture with the camera or choose one from a folder, and turns that outcome
 * into one answer for the delegate. A single source is shared by the whole process: source()
 * creates the device source on first use unless one was installed, and each picker keeps the
 * source it saw when it was built. viewDidLoad checks that source and, on a later event-loop turn,
 * calls start, which puts a camera pane or a file-dialog pane inside the picker. The panes answer
 * through finishPicking or cancelPicking. Both use the m_answered flag, so only the first answer
 * emits answered and reaches the delegate, or dismisses the picker when it has no delegate.
 */
#include "ImagePicker.h"

#include "BarButton.h"
#include "CameraModule.h"
#include "Log.h"
#include "Theme.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Empty until a test sets it; any non-empty value takes precedence over the Pictures folder in
// libraryFolder().
QString &libraryOverride()
{
    static QString path;
    return path;
}

// Builds the "pickerMessage" line hidden, centred and word-wrapped; each pane shows it only once
// it has something to report.
QLabel *messageLabel(QWidget *parent, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("pickerMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->hide();
    return label;
}

// The camera: a live view filling the screen above a bar with "取消" and the shutter. The view
// comes from the camera module.
class CameraPane : public QWidget
{
public:
    // Stacks, from top to bottom, the view (stretch 1, so it takes all spare height), the hidden
    // message and the 100-pixel bar. The shutter starts disabled; only the view's readiness report
    // enables it.
    CameraPane(ImagePicker *picker, CameraModule *module) : QWidget(picker)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_message = messageLabel(this, Qt::white);

        auto *bar = new QWidget(this);
        bar->setFixedHeight(100);
        auto *barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(20, 0, 20, 0);
        QPushButton *cancel = BarButton::onDarkBar(QStringLiteral("cancelButton"), QStringLiteral("取消"), bar);
        m_shutter = BarButton::onDarkBar(QStringLiteral("takePictureButton"), QStringLiteral("拍照"), bar);
        m_shutter->setEnabled(false);
        barLayout->addWidget(cancel);
        barLayout->addStretch(1);
        barLayout->addWidget(m_shutter);
        barLayout->addStretch(1);
        // As wide as "取消", so that the shutter sits in the middle.
        barLayout->addSpacing(cancel->minimumWidth());

        // Maps the picker's quality onto the view's: High to High, Low to Low, and Medium to
        // Normal.
        CameraView::Quality quality = CameraView::Quality::Normal;
        if (picker->quality() == ImagePicker::Quality::High)
            quality = CameraView::Quality::High;
        else if (picker->quality() == ImagePicker::Quality::Low)
            quality = CameraView::Quality::Low;
        CameraView::Handlers handlers;
        handlers.readyForCapture = [this](bool ready) { m_shutter->setEnabled(ready); };
        // A null image passed here becomes a cancel, through finishPicking's null check.
        handlers.captured = [picker](const QImage &image) { picker->finishPicking(image); };
        // The shutter was disabled when it was clicked, so after a failure it follows the view's
        // own readiness again. This handler reads m_view, so it must not run before createView
        // below has returned.
        handlers.failed = [this](const QString &text) {
            showMessage(text);
            m_shutter->setEnabled(m_view->isReadyForCapture());
        };
        m_view = module->createView(quality, std::move(handlers), this);
        m_view->setObjectName(QStringLiteral("viewfinder"));
        layout->addWidget(m_view, 1);
        layout->addWidget(m_message);
        layout->addWidget(bar);

        QObject::connect(cancel, &QPushButton::clicked, picker, &ImagePicker::cancelPicking);
        // Disabling first means a second click cannot start another capture; only the ready report
        // or a failure can enable the shutter again.
        QObject::connect(m_shutter, &QPushButton::clicked, this, [this] {
            m_shutter->setEnabled(false);
            m_view->capture();
        });
        // The camera is given back as soon as the answer is known, not when the screen goes.
        QObject::connect(picker, &ImagePicker::answered, m_view, [view = m_view] { view->stop(); });
        m_view->start();
    }

private:
    // Logs the raw text and shows it after a fixed prefix; the message stays visible until the
    // pane is gone.
    void showMessage(const QString &text)
    {
        qCWarning(lcApp).noquote() << "camera:" << text;
        m_message->setText(QStringLiteral("相机不可用：") + text);
        m_message->show();
    }

    CameraView *m_view = nullptr;
    QPushButton *m_shutter;
    QLabel *m_message;
};

// The photo library: a file picker over the user's Pictures folder.
class LibraryPane : public QWidget
{
public:
    // Stacks a 44-pixel title, the hidden error line and then the embedded dialog, which takes the
    // remaining height and opens in libraryFolder().
    LibraryPane(ImagePicker *picker) : QWidget(picker)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *bar = new QLabel(QStringLiteral("选择照片"), this);
        bar->setObjectName(QStringLiteral("libraryTitle"));
        bar->setAlignment(Qt::AlignCenter);
        bar->setFixedHeight(44);
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, Theme::ActionBlue);
        p.setColor(QPalette::WindowText, Qt::white);
        bar->setPalette(p);
        QFont font = bar->font();
        font.setPixelSize(18);
        bar->setFont(font);
        layout->addWidget(bar);

        m_message = messageLabel(this, Qt::red);
        layout->addWidget(m_message);

        m_dialog = new QFileDialog(this);
        // A file dialog makes itself a window; here it is part of the picker's screen.
        m_dialog->setWindowFlags(Qt::Widget);
        m_dialog->setObjectName(QStringLiteral("libraryDialog"));
        // The non-native dialog is an ordinary Qt widget, so the layout can hold it and
        // setLabelText can rename its parts.
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setOption(QFileDialog::ReadOnly);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setViewMode(QFileDialog::List);
        m_dialog->setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.JPG *.JPEG *.PNG)"));
        m_dialog->setDirectory(ImagePicker::libraryFolder());
        m_dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("位置"));
        m_dialog->setLabelText(QFileDialog::FileName, QStringLiteral("文件名"));
        m_dialog->setLabelText(QFileDialog::FileType, QStringLiteral("类型"));
        m_dialog->setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
        m_dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
        layout->addWidget(m_dialog, 1);

        // Read once the dialog has closed itself, so that it can be opened again for another try.
        QObject::connect(m_dialog, &QFileDialog::accepted, this, [this, picker] {
            // value(0) gives an empty path when nothing is selected; the reader then fails and the
            // error branch runs.
            const QString path = m_dialog->selectedFiles().value(0);
            QImageReader reader(path);
            // Applies the file's orientation metadata, so the image comes out upright.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            // An unreadable file does not answer the picker: the message appears and the dialog
            // reopens, so the user can choose another file.
            if (image.isNull()) {
                qCWarning(lcApp).noquote() << "photo library: cannot read" << path << reader.errorString();
                m_message->setText(QStringLiteral("无法读取这张图片，请另选一张"));
                m_message->show();
                m_dialog->show();
                return;
            }
            picker->finishPicking(image);
        });
        // Closing the dialog with its reject button cancels the whole picker.
        QObject::connect(m_dialog, &QFileDialog::rejected, picker, &ImagePicker::cancelPicking);
        m_dialog->show();
    }

private:
    QFileDialog *m_dialog;
    QLabel *m_message;
};

// The default source. The library is always available; the camera is available only while the
// camera module reports no reason for its absence.
class DeviceImageSource : public ImagePickerSource
{
public:
    bool isAvailable(SourceType type) const override
    {
        if (type != SourceType::Camera)
            return true;
        // An empty reason means a camera can be used.
        const QString without = CameraModule::missingCameraReason();
        // Said once each time it changes (a camera plugged in or out), not at every ask.
        static QString told;
        if (without != told) {
            told = without;
            if (!without.isEmpty())
                qCWarning(lcApp).noquote() << "image picker: the photo library only," << without;
        }
        return without.isEmpty();
    }

    void start(ImagePicker *picker) override
    {
        // When the module instance is null, the library pane is used even though the camera was
        // asked for.
        CameraModule *module = CameraModule::instance();
        QWidget *pane = picker->sourceType() == SourceType::Camera && module
            ? static_cast<QWidget *>(new CameraPane(picker, module))
            : new LibraryPane(picker);
        // The layout is installed on the picker itself, so start is meant to run once per picker;
        // the pane fills it with no margins.
        auto *layout = new QVBoxLayout(picker);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        pane->show(); // the picker is already on screen
    }
};

// The process-wide source slot. It stays null until source() fills it or setSource sets it.
std::shared_ptr<ImagePickerSource> &installedPickerSource()
{
    static std::shared_ptr<ImagePickerSource> source;
    return source;
}

} // namespace

// The source is captured once, here; a later setSource does not change an existing picker.
ImagePicker::ImagePicker(QWidget *parent) : ViewController(parent), m_source(source())
{
    setObjectName(QStringLiteral("ImagePicker"));
}

ImagePicker::~ImagePicker() = default;

std::shared_ptr<ImagePickerSource> ImagePicker::source()
{
    // After setSource(nullptr), the next call creates a fresh device source.
    if (!installedPickerSource())
        installedPickerSource() = std::make_shared<DeviceImageSource>();
    return installedPickerSource();
}

void ImagePicker::setSource(std::shared_ptr<ImagePickerSource> source)
{
    installedPickerSource() = std::move(source);
}

// Asks the current process-wide source, not the source of any existing picker.
bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    return source()->isAvailable(type);
}

// Tries the test override first, then the Pictures location if it exists on disk, and otherwise
// home. For example, a Pictures path that is reported but missing on disk gives home.
QString ImagePicker::libraryFolder()
{
    if (!libraryOverride().isEmpty())
        return libraryOverride();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

void ImagePicker::setLibraryFolderForTesting(const QString &path)
{
    libraryOverride() = path;
}

ImagePickerControllerDelegate *ImagePicker::delegate() const
{
    return m_delegate.get();
}

void ImagePicker::setDelegate(ImagePickerControllerDelegate *delegate)
{
    m_delegate.set(delegate);
}

void ImagePicker::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, m_sourceType == SourceType::Camera ? Qt::black : Qt::white);
    setPalette(p);
    // Checks the source this picker captured at construction.
    if (!m_source->isAvailable(m_sourceType)) {
        qCWarning(lcApp).noquote() << "image picker: source not available, cancelled";
        // After the presenter has finished presenting, so that its dismissal finds the picker.
        QMetaObject::invokeMethod(this, &ImagePicker::cancelPicking, Qt::QueuedConnection);
        return;
    }
    // Started once the presentation is complete, so that a source answering at once finds the
    // picker on screen for its presenter to dismiss.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If the picker answered before this queued call ran (for example, its delegate
            // cancelled it), no pane is built.
            if (!m_answered)
                m_source->start(this);
        },
        Qt::QueuedConnection);
}

// Sets m_answered and emits answered before the delegate hears anything. The camera therefore
// stops first, and any later answer, even one made during the delegate's call, is ignored.
void ImagePicker::finishPicking(const QImage &image)
{
    if (m_answered)
        return;
    // A null image counts as a cancel, which also marks the picker as answered.
    if (image.isNull()) {
        cancelPicking();
        return;
    }
    m_answered = true;
    Q_EMIT answered();
    ImagePickerInfo info;
    info.originalImage = image;
    // The edited image is the same picture, and it is set only when editing is allowed; otherwise
    // it stays null.
    if (m_allowsEditing)
        info.editedImage = image;
    // With a delegate, dismissing the picker is the delegate's job; without one, the picker
    // dismisses itself.
    if (ImagePickerControllerDelegate *target = delegate())
        target->imagePickerController(this, info);
    else
        dismissViewController(true);
}

// Uses the same once-only guard as finishPicking; a picker that has already answered ignores this
// call.
void ImagePicker::cancelPicking()
{
    if (m_answered)
        return;
    m_answered = true;
    Q_EMIT answered();
    if (ImagePickerControllerDelegate *target = delegate())
        target->imagePickerControllerDidCancel(this);
    else
        dismissViewController(true);
}

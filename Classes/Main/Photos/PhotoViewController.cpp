/*
 * Runs the full-screen viewer for one slot's photograph. Registration and segue preparation give
 * it the tapped slot and a delegate. viewDidLoad builds the picture area and a bottom bar with
 * back, remove and retake. Each way out sets m_finished, so the waiting slot gets a single
 * "DidPhotoOperating", sent either here or by the delegate. A retake opens a camera picker: its
 * answer replaces the picture and goes to the delegate, while a cancel only dismisses the picker.
 * The destructor posts the plain notification when no way out ran.
 */
#include "PhotoViewController.h"

#include "BarButton.h"
#include "Image.h"
#include "Log.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "PhotoSlot.h"
#include "Storyboard.h"
#include "Window.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace PN = PhotoNotifications;

namespace {

// Fills the whole viewer behind the picture; the bar below uses a lighter grey of its own.
const QColor ViewerBackground(17, 17, 17);

} // namespace

PhotoImageView::PhotoImageView(QWidget *parent) : QWidget(parent)
{
}

void PhotoImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PhotoImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Image::drawFitted(painter, QRectF(rect()), m_image);
}

void PhotoViewController::registerPhotoSegue(const QString &ownerClass, const QString &storyboard)
{
    // Several owners may share a storyboard, and so its viewer scene.
    if (!Storyboard::hasScene(storyboard, SceneIdentifier))
        Storyboard::registerScene(storyboard, SceneIdentifier, [] { return new PhotoViewController; });
    // Checked on its own, apart from the scene: an owner class registering twice keeps its first
    // segue.
    if (!Storyboard::hasSegue(ownerClass, SegueIdentifier))
        Storyboard::registerSegue(ownerClass, SegueIdentifier, storyboard, SceneIdentifier,
                                  Storyboard::SegueKind::Push);
}

bool PhotoViewController::preparePhotoSegue(StoryboardSegue &segue, QObject *sender,
                                            PhotoViewControllerDelegate *delegate)
{
    // Any other segue is left to the owner's prepareForSegue, which carries on when this returns
    // false.
    if (segue.identifier() != SegueIdentifier)
        return false;
    auto *viewer = qobject_cast<PhotoViewController *>(segue.destinationViewController());
    // A destination of another class also returns false, so it is never given a delegate or a
    // slot.
    if (!viewer)
        return false;
    viewer->setDelegate(delegate);
    // A sender that is not a button arrives as null; viewDidLoad then shows an empty picture and
    // the destructor posts nothing.
    viewer->setPhotoBtn(qobject_cast<QAbstractButton *>(sender));
    return true;
}

PhotoViewController::PhotoViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("PhotoViewController"));
}

PhotoViewController::~PhotoViewController()
{
    // Taken off without one of its ways out: the slot that opened it stops waiting.
    if (!m_finished && m_hadPhotoBtn)
        NotificationCenter::defaultCenter().post(PN::DidPhotoOperating);
}

PhotoViewControllerDelegate *PhotoViewController::delegate() const
{
    return m_delegate.get();
}

void PhotoViewController::setDelegate(PhotoViewControllerDelegate *delegate)
{
    m_delegate.set(delegate);
}

void PhotoViewController::setPhotoBtn(QAbstractButton *button)
{
    m_photoBtn = button;
    // Sticky: once a slot has been set, clearing m_photoBtn later, or the slot being destroyed
    // (which nulls the QPointer), still lets the destructor release the waiting slot.
    m_hadPhotoBtn = m_hadPhotoBtn || button;
}

QSize PhotoViewController::imagePixelBounds() const
{
    // Falls back to the default window size when no window exists yet.
    const QSize screen
        = Window::exists() ? Window::instance()->size() : QSize(Window::DefaultWidth, Window::DefaultHeight);
    // Bounds in pixels, for example a 375×667 window at ratio 2 gives 750×1334.
    return (QSizeF(screen) * devicePixelRatioF()).toSize();
}

void PhotoViewController::viewDidLoad()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, ViewerBackground);
    setPalette(p);

    // Created only here, so layoutControls returns early on any resize that comes before the view
    // is loaded.
    m_imageView = new PhotoImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("photoBar"));
    m_bar->setAutoFillBackground(true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, QColor(34, 34, 34));
    m_bar->setPalette(barPalette);
    auto *layout = new QHBoxLayout(m_bar);
    layout->setContentsMargins(20, 0, 20, 0);
    m_backButton = BarButton::onDarkBar(QStringLiteral("backButton"), QStringLiteral("返回"), m_bar);
    m_removeButton
        = BarButton::onDarkBar(QStringLiteral("removeButton"), QStringLiteral("删除"), m_bar, QColor(255, 99, 88));
    m_retakeButton = BarButton::onDarkBar(QStringLiteral("retakeButton"), QStringLiteral("重拍"), m_bar);
    layout->addWidget(m_backButton);
    layout->addStretch(1);
    layout->addWidget(m_removeButton);
    layout->addStretch(1);
    layout->addWidget(m_retakeButton);
    // Without a camera there is nothing to retake with; the control says so by its look.
    m_retakeButton->setEnabled(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
    connect(m_backButton, &QPushButton::clicked, this, &PhotoViewController::back);
    connect(m_removeButton, &QPushButton::clicked, this, &PhotoViewController::remove);
    connect(m_retakeButton, &QPushButton::clicked, this, &PhotoViewController::retake);
    // Lays out once now, since resizes that came before the controls existed did nothing.
    layoutControls();

    // What the slot shows, but read again from the file at screen size: the slot only keeps a
    // picture as small as itself. A slot whose file is gone still has its own picture.
    QImage image;
    // Tries three sources in order: the file named by the slot's text, read at screen pixel size;
    // then the slot's own image; then its icon. Each later source is used only when the earlier
    // ones gave a null image.
    if (m_photoBtn) {
        const QString path = Paths::documentFile(m_photoBtn->text());
        if (!path.isEmpty() && QFileInfo(path).isFile())
            image = Image::readScaled(path, imagePixelBounds());
        if (image.isNull())
            if (auto *slot = qobject_cast<PhotoSlot *>(m_photoBtn.data()))
                image = slot->image();
        if (image.isNull())
            image = m_photoBtn->icon().pixmap(imagePixelBounds()).toImage();
    }
    // With the ratio set, Qt takes the image's size in device-independent points: 750 pixels at
    // ratio 2 read as 375.
    image.setDevicePixelRatio(devicePixelRatioF());
    m_imageView->setImage(image);
}

void PhotoViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutControls();
}

void PhotoViewController::layoutControls()
{
    if (!m_imageView)
        return;
    // The bar keeps BarHeight at the bottom; a view shorter than 88 gives the image no height and
    // the bar the whole view.
    const int barTop = qMax(0, height() - BarHeight);
    m_imageView->setGeometry(0, 0, width(), barTop);
    m_bar->setGeometry(0, barTop, width(), height() - barTop);
}

void PhotoViewController::viewWillAppear(bool animated)
{
    // Hides the navigation bar without animation while the viewer is up; viewWillDisappear shows
    // it again.
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void PhotoViewController::viewWillDisappear(bool animated)
{
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void PhotoViewController::back()
{
    // Each way out runs once: a second tap, or a tap after a retake has answered, does nothing.
    if (m_finished)
        return;
    m_finished = true;
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    // Posted with only its name, after the pop, so the slot just stops waiting.
    NotificationCenter::defaultCenter().post(PN::DidPhotoOperating);
}

void PhotoViewController::remove()
{
    if (m_finished)
        return;
    m_finished = true;
    // A delegate posts the notification itself after removing the file, so this side posts
    // nothing; one notification goes out either way.
    if (PhotoViewControllerDelegate *target = delegate())
        target->photoDidRemove(m_photoBtn);
    else
        // Nobody to remove it: the slot must still stop waiting.
        NotificationCenter::defaultCenter().post(PN::DidPhotoOperating);
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

void PhotoViewController::retake()
{
    // One camera at a time: a picker still waiting for its answer stays the only one.
    if (m_finished || (m_controller && !m_controller->hasAnswered()))
        return;
    // Checked again even though the button is disabled without a camera, because the public slot
    // can be called directly.
    if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera))
        return;
    auto *picker = new ImagePicker;
    picker->setSourceType(ImagePicker::SourceType::Camera);
    picker->setQuality(ImagePicker::Quality::Medium);
    picker->setDelegate(this);
    // Held as a QPointer, so a picker that has been destroyed no longer blocks the next retake.
    m_controller = picker;
    presentViewController(picker, true);
}

void PhotoViewController::imagePickerController(ImagePicker *picker, const ImagePickerInfo &info)
{
    const QImage image = info.originalImage;
    // A late answer after another way out, or an empty picture, is handled as a cancel: the picker
    // is dismissed and nothing is sent.
    if (m_finished || image.isNull()) {
        imagePickerControllerDidCancel(picker);
        return;
    }
    // From here the retake is the viewer's way out: the new picture is shown at screen size, the
    // picker is dismissed and the viewer is popped.
    m_finished = true;
    QImage shown = Image::scaledToFit(image, imagePixelBounds());
    shown.setDevicePixelRatio(devicePixelRatioF());
    m_imageView->setImage(shown);
    dismissViewController(true);
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    // The delegate gets the full original image, not the screen-sized copy; without a delegate,
    // only the plain notification is posted.
    if (PhotoViewControllerDelegate *target = delegate())
        target->photoDidRetake(m_photoBtn, image);
    else
        NotificationCenter::defaultCenter().post(PN::DidPhotoOperating);
}

void PhotoViewController::imagePickerControllerDidCancel(ImagePicker *picker)
{
    // Back to the viewer with nothing changed; the slot keeps waiting for a way out.
    dismissViewController(true);
}

#pragma once

#include "ImagePicker.h"
#include "ViewController.h"
#include "WeakDelegate.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QString>

class QPushButton;

// The screen that owns a photo slot removes or replaces the photograph for the viewer, then
// tells the slot with "DidPhotoOperating" (see PhotoNotifications.h). The slot's title is the
// photo's file name in Documents (resolve it with Paths::documentFile).
class PhotoViewControllerDelegate
{
public:
    virtual ~PhotoViewControllerDelegate() = default;
    // Delete the file and its records, then post "DidPhotoOperating" with {"button"}.
    virtual void photoDidRemove(QAbstractButton *button) = 0;
    // Write the new image over the file, then post "DidPhotoOperating" with {"button", "image"}.
    virtual void photoDidRetake(QAbstractButton *button, const QImage &image) = 0;
};

// Shows an image as large as it fits, centred, on the viewer's dark background.
class PhotoImageView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoImageView(QWidget *parent = nullptr);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// One photograph of a photo slot on a screen of its own, with three ways out: back, remove, and
// retake with the camera. It never touches the photo file; removal and retake go to its
// delegate. Each way out pops the viewer once and ends in exactly one "DidPhotoOperating" for
// the waiting slot; a viewer taken off any other way (the stack replaced, the sign-in expired)
// posts the plain one itself, so the slot never waits for ever.
//
// An owner opens it with the segue "photoSegue" and the tapped slot as sender:
//
//   // once, where the owner's scenes are registered
//   PhotoViewController::registerPhotoSegue(QStringLiteral("TaskPerformController"), QStringLiteral("MyTask"));
//   // on "OpenPhotoOperating"
//   performSegue(PhotoViewController::SegueIdentifier, PhotoNotifications::buttonFrom(n.object));
//   // in prepareForSegue
//   if (PhotoViewController::preparePhotoSegue(segue, sender, this)) return;
//
// Widget names: "imageView", "backButton", "removeButton", "retakeButton".
class PhotoViewController : public ViewController, public ImagePickerControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString SegueIdentifier = QStringLiteral("photoSegue");
    static inline const QString SceneIdentifier = QStringLiteral("PhotoViewController");
    static constexpr int BarHeight = 88;

    // Registers the viewer's scene in the owner's storyboard and the segue "photoSegue" (a push)
    // from screens of the owner's class to it; what is registered already (the scene, by another
    // owner in the same storyboard) stays as it is.
    static void registerPhotoSegue(const QString &ownerClass, const QString &storyboard);
    // For the owner's prepareForSegue: when the segue is "photoSegue", gives the viewer its
    // delegate and the sender slot and returns true.
    static bool preparePhotoSegue(StoryboardSegue &segue, QObject *sender, PhotoViewControllerDelegate *delegate);

    explicit PhotoViewController(QWidget *parent = nullptr);
    ~PhotoViewController() override;

    // Not owned; a delegate that is a QObject is dropped when it is destroyed.
    PhotoViewControllerDelegate *delegate() const;
    void setDelegate(PhotoViewControllerDelegate *delegate);
    QAbstractButton *photoBtn() const { return m_photoBtn; }
    void setPhotoBtn(QAbstractButton *button);
    // The camera picker of the last retake.
    ImagePicker *controller() const { return m_controller; }
    PhotoImageView *imageView() const { return m_imageView; }

    void imagePickerController(ImagePicker *picker, const ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(ImagePicker *picker) override;

public Q_SLOTS:
    void back();
    void remove();
    void retake();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    QSize imagePixelBounds() const;

    WeakDelegate<PhotoViewControllerDelegate> m_delegate;
    QPointer<QAbstractButton> m_photoBtn;
    bool m_hadPhotoBtn = false;
    QPointer<ImagePicker> m_controller;
    PhotoImageView *m_imageView = nullptr;
    QWidget *m_bar = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_retakeButton = nullptr;
    bool m_finished = false;
};

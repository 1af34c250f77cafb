#pragma once

#include "ViewController.h"
#include "WeakDelegate.h"

#include <QImage>
#include <QString>

#include <memory>

class ImagePicker;

// What a picker hands back: the picture as taken or chosen, and the edited one when editing was
// allowed (the same picture: the app offers no cropping).
struct ImagePickerInfo
{
    QImage originalImage;
    QImage editedImage;
};

// The screen that presented the picker hears the outcome here and dismisses the picker itself.
class ImagePickerControllerDelegate
{
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController(ImagePicker *picker, const ImagePickerInfo &info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePicker *picker) = 0;
};

// Where pictures come from. The default source takes them from the camera (through the camera
// module, loaded on first use; without it only the library is offered) and from the user's
// Pictures folder through a file picker; tests install one of their own.
class ImagePickerSource
{
public:
    enum class SourceType { PhotoLibrary, Camera };

    virtual ~ImagePickerSource() = default;
    virtual bool isAvailable(SourceType type) const = 0;
    // Starts picking for the picker, once its view is loaded. Any UI goes inside the picker (its
    // children go with it). The answer, now or later, is picker->finishPicking(image) or
    // picker->cancelPicking().
    virtual void start(ImagePicker *picker) = 0;
};

// A screen that takes a picture with the camera or lets the user choose one from the photo
// library, presented modally by the screen that wants it:
//
//   if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera))
//       return;
//   auto *picker = new ImagePicker;
//   picker->setSourceType(ImagePicker::SourceType::Camera);
//   picker->setDelegate(this);
//   presentViewController(picker, true);
//
// Every picker answers its delegate exactly once: a picture or a cancel. A picker whose source
// is not available answers with a cancel as soon as it is shown.
//
// Widget names in the default source: "takePictureButton" and "cancelButton" on the camera,
// "libraryDialog" (a QFileDialog) for the library, "pickerMessage" for what went wrong.
class ImagePicker : public ViewController
{
    Q_OBJECT

public:
    using SourceType = ImagePickerSource::SourceType;
    enum class Quality { High, Medium, Low };

    explicit ImagePicker(QWidget *parent = nullptr);
    ~ImagePicker() override;

    // Camera: only when one is really attached. Photo library: always.
    static bool isSourceTypeAvailable(SourceType type);

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    Quality quality() const { return m_quality; }
    void setQuality(Quality quality) { m_quality = quality; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }

    // Not owned. A delegate that is a QObject is dropped when it is destroyed.
    ImagePickerControllerDelegate *delegate() const;
    void setDelegate(ImagePickerControllerDelegate *delegate);

    // The source's answer. Only the first answer counts.
    void finishPicking(const QImage &image);
    void cancelPicking();
    bool hasAnswered() const { return m_answered; }

    // The folder the photo library shows: the user's Pictures folder (home when there is none).
    static QString libraryFolder();
    static void setLibraryFolderForTesting(const QString &path);

    // Replaces where pictures come from, for every picker made from now on; nullptr restores the
    // camera and the Pictures folder.
    static void setSource(std::shared_ptr<ImagePickerSource> source);
    static std::shared_ptr<ImagePickerSource> source();

Q_SIGNALS:
    // The picker has its answer; sources stop their camera here.
    void answered();

protected:
    void viewDidLoad() override;

private:
    SourceType m_sourceType = SourceType::PhotoLibrary;
    Quality m_quality = Quality::Medium;
    bool m_allowsEditing = false;
    bool m_answered = false;
    WeakDelegate<ImagePickerControllerDelegate> m_delegate;
    std::shared_ptr<ImagePickerSource> m_source;
};

#pragma once

#include "ImagePicker.h"
#include "PhotoFileName.h"
#include "PhotoViewController.h"
#include "WeakDelegate.h"

// PhotoViewController.h keeps a QPointer to a button it only declares.
#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class ActionSheet;
class StoryboardSegue;
class ViewController;
struct Notification;

// What a screen with photo slots keeps of its photographs: its records and upload list. The
// names handed over are plain file names in Documents (never paths).
class PhotoOwnerDelegate
{
public:
    virtual ~PhotoOwnerDelegate() = default;
    // An empty slot of this document type asks for a photograph; the choice of source shows next.
    virtual void photoOwnerWillTakePhoto(const QVariantMap &documentType) { }
    // Whether the screen already lists this name (a record or the upload list), so that a new
    // photograph never gets a name in use even when its file has gone.
    virtual bool photoOwnerListsFile(const QString &fileName) const = 0;
    // A new photograph is in Documents under fileName, taken for documentType: record it and add
    // it to the upload list.
    virtual void photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType) = 0;
    // The user removed the photograph: drop its record and its upload-list entries. Answer true to
    // have the file deleted now, false to keep it (a photo of a stored record that an abandoned
    // edit must give back); the screen then deletes it itself when it is sure.
    virtual bool photoOwnerDidRemovePhoto(const QString &fileName) = 0;
    // The file now holds the retaken picture under the same name; records usually stay as they are.
    virtual void photoOwnerDidRetakePhoto(const QString &fileName) { }
    // Whether a retake must go into a new file and leave this one as it is (a photograph a stored
    // record still names, in an edit that may yet be abandoned). The new file gets a new unique
    // name, which the slot then carries.
    virtual bool photoOwnerRetakesAsNewFile(const QString &fileName) { return false; }
    // The retaken picture is in newName; fileName is untouched. Name the new file where the old
    // one was named.
    virtual void photoOwnerDidRetakePhotoAs(const QString &fileName, const QString &newName) { }
    // The name a new photograph of documentType is written under, when it takes the place of one
    // whose file has gone (the records name it already); empty for a new unique name. A name
    // whose file is there is never written over: the photograph then gets a new name.
    virtual QString photoOwnerFileNameFor(const QVariantMap &documentType) { return {}; }
    // Whether the user may take a photograph (fileName empty), or remove or retake that one. A
    // screen whose photographs have been sent already says no, and tells the user why; the slot
    // then stays as it was.
    virtual bool photoOwnerMayChangePhoto(const QString &fileName) { return true; }
};

// The owner's side of the photo controls (PhotoView, PhotographView, MerPhotoView and the viewer
// PhotoViewController), for a screen to compose: it answers the slots' notifications for the
// screen, takes pictures, keeps the files in Documents and tells the screen through its delegate.
//
// - "OpenCameraTouchDown": the sheet "选择照片" with "打开照相机" (only when there is a camera),
//   "从手机相册获取" and "取消"; the picture is written as JPEG of quality 0.5 into Documents
//   under a new unique name (PhotoFileName); then "DidCameraFinished" with {"photo", "photoName"}
//   and photoOwnerDidTakePhoto. Cancel, or a picture that cannot be stored (the user is told),
//   ends in a bare "DidCameraFinished". Every request gets exactly one answer.
// - "OpenPhotoOperating": the viewer by the segue "photoSegue" with the slot as sender; this
//   object is the viewer's delegate. Removal deletes the file (photoOwnerDidRemovePhoto first) and
//   retake rewrites it under the same name (or writes a new file when the delegate asks for one),
//   each answered with "DidPhotoOperating". A slot's name
//   is reduced to its base name and looked for inside Documents only.
// - The two observations count in the app's photo observation count while they run.
//
// How a screen uses it (the perform screen, the temporary work order and the collection form):
//
//   class TaskPerformController : public ViewController, public PhotoOwnerDelegate { ...
//       PhotoOwner *m_photos = new PhotoOwner(this, this);
//   };
//   // where the screen's scenes are registered:
//   PhotoViewController::registerPhotoSegue(QStringLiteral("TaskPerformController"), QStringLiteral("MyTask"));
//   // once the photo page is built, and again in every viewWillAppear after that:
//   m_photos->startObserving();
//   // viewWillDisappear (a picker or the viewer covers the screen too), and after a submission:
//   m_photos->stopObserving();
//   void prepareForSegue(StoryboardSegue &segue, QObject *sender) override
//   {
//       if (m_photos->prepareForSegue(segue, sender))
//           return;
//       ...
//   }
//   bool photoOwnerListsFile(const QString &name) const override { return m_picArr.contains(name); }
//   void photoOwnerDidTakePhoto(const QString &name, const QVariantMap &type) override { ...record, m_picArr << name; }
//   bool photoOwnerDidRemovePhoto(const QString &name) override { m_picArr.removeAll(name); ...; return true; }
//
// Widget names: the sheet's buttons are the ActionSheet's; the alert after a failed write is an
// AlertView titled "照片保存失败".
class PhotoOwner : public QObject, public PhotoViewControllerDelegate, public ImagePickerControllerDelegate
{
    Q_OBJECT

public:
    static inline const QString SheetTitle = QStringLiteral("选择照片");
    static inline const QString CameraTitle = QStringLiteral("打开照相机");
    static inline const QString LibraryTitle = QStringLiteral("从手机相册获取");
    static inline const QString CancelTitle = QStringLiteral("取消");
    static inline const QString WriteFailedTitle = QStringLiteral("照片保存失败");
    static constexpr int JpegQuality = 50;

    // screen: the screen that shows the slots, presents the pickers and performs "photoSegue";
    // it owns this object. delegate: not owned (usually the screen itself; a delegate that is
    // another QObject is dropped when it is destroyed).
    PhotoOwner(ViewController *screen, PhotoOwnerDelegate *delegate);
    ~PhotoOwner() override;

    PhotoFileName::Rule fileNameRule() const { return m_rule; }
    void setFileNameRule(const PhotoFileName::Rule &rule) { m_rule = rule; }
    void setClock(PhotoFileName::Clock clock);

    // Observing "OpenCameraTouchDown" and "OpenPhotoOperating"; both calls may be repeated.
    void startObserving();
    void stopObserving();
    bool isObserving() const { return m_observing; }

    // For the screen's prepareForSegue: true when the segue was "photoSegue" and is prepared.
    bool prepareForSegue(StoryboardSegue &segue, QObject *sender);

    // The document type of the slot that asked last.
    QVariantMap documentType() const { return m_documentType; }
    // Between a request for a photograph and its answer.
    bool isTakingPhoto() const { return m_state != State::Idle; }
    // The name the next photograph would get now.
    QString nextFileName() const;

    // Deletes a file named by a record, the server or the user: only the base name counts, inside
    // Documents. False when there was no such file or it could not be deleted.
    static bool deleteDocumentFile(const QString &name);
    // Writes a picture the screen got elsewhere (the merchant's signature) as the photographs are
    // written: JPEG of quality 0.5, atomically, under a plain name inside Documents.
    static bool storeDocumentJpeg(const QString &name, const QImage &image, QString *errorText = nullptr);

    // PhotoViewControllerDelegate
    void photoDidRemove(QAbstractButton *button) override;
    void photoDidRetake(QAbstractButton *button, const QImage &image) override;

    // ImagePickerControllerDelegate
    void imagePickerController(ImagePicker *picker, const ImagePickerInfo &info) override;
    void imagePickerControllerDidCancel(ImagePicker *picker) override;

private:
    enum class State { Idle, Choosing, Picking };

    void getPhoto(const Notification &notification);
    void didOpenOperatingPhoto(const Notification &notification);
    void sheetAnswered(const QString &title);
    // The sheet's two sources.
    void takePhoto();
    void localPhoto();
    void presentPicker(ImagePicker::SourceType source);
    void storePhoto(const QImage &image);
    // Ends the request being answered with one "DidCameraFinished".
    void answer(const QVariant &payload = {});
    void abandon();
    void tellWriteFailed();

    QPointer<ViewController> m_screen;
    WeakDelegate<PhotoOwnerDelegate> m_delegate;
    PhotoFileName::Rule m_rule;
    PhotoFileName::Clock m_clock;
    QVariantMap m_documentType;
    State m_state = State::Idle;
    QPointer<ActionSheet> m_sheet;
    QPointer<ImagePicker> m_picker;
    bool m_observing = false;
    bool m_viewerPrepared = false;
};

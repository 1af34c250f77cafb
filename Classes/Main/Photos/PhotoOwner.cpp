#include "PhotoOwner.h"

#include "ActionSheet.h"
#include "AlertView.h"
#include "AtomicFile.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "ViewController.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace PN = PhotoNotifications;

namespace {

bool writeJpeg(const QString &path, const QImage &image, QString *errorText)
{
    if (path.isEmpty()) {
        *errorText = QStringLiteral("no file name");
        return false;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", PhotoOwner::JpegQuality)) {
        *errorText = QStringLiteral("cannot encode the picture for %1").arg(path);
        return false;
    }
    // A link in Documents is replaced by the file, never written through to where it points.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path)) {
        *errorText = QStringLiteral("cannot replace the link %1").arg(path);
        return false;
    }
    // Photographs of merchants' documents: readable by the user only.
    return AtomicFile::write(path, bytes, errorText, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The plain name of a slot's title inside Documents; empty when no usable name remains.
QString baseNameOf(const QString &title)
{
    const QString path = Paths::documentFile(title);
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

void postOperating(const QVariant &payload = {})
{
    NotificationCenter::defaultCenter().post(PN::DidPhotoOperating, payload);
}

} // namespace

PhotoOwner::PhotoOwner(ViewController *screen, PhotoOwnerDelegate *delegate)
    : QObject(screen), m_screen(screen), m_clock(PhotoFileName::systemNow)
{
    setObjectName(QStringLiteral("PhotoOwner"));
    m_delegate.set(delegate);
}

PhotoOwner::~PhotoOwner()
{
    stopObserving();
    // Gone with a request open: close what is showing for it and let the slot stop waiting.
    if (m_sheet) {
        disconnect(m_sheet, nullptr, this, nullptr);
        m_sheet->dismissWithClickedButtonIndex(m_sheet->cancelButtonIndex(), false);
    }
    if (m_picker && !m_picker->hasAnswered()) {
        disconnect(m_picker, nullptr, this, nullptr);
        m_picker->setDelegate(nullptr);
        m_picker->cancelPicking(); // without a delegate the picker dismisses itself
    }
    if (m_state != State::Idle)
        NotificationCenter::defaultCenter().post(PN::DidCameraFinished);
}

void PhotoOwner::setClock(PhotoFileName::Clock clock)
{
    m_clock = clock ? std::move(clock) : PhotoFileName::Clock(PhotoFileName::systemNow);
}

void PhotoOwner::startObserving()
{
    if (m_observing)
        return;
    m_observing = true;
    PN::startObserving(this, PN::OpenCameraTouchDown, [this](const Notification &n) { getPhoto(n); });
    PN::startObserving(this, PN::OpenPhotoOperating, [this](const Notification &n) { didOpenOperatingPhoto(n); });
}

void PhotoOwner::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    PN::stopObserving(this, PN::OpenCameraTouchDown);
    PN::stopObserving(this, PN::OpenPhotoOperating);
}

bool PhotoOwner::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    if (!PhotoViewController::preparePhotoSegue(segue, sender, this))
        return false;
    m_viewerPrepared = true;
    return true;
}

QString PhotoOwner::nextFileName() const
{
    return PhotoFileName::unique(m_rule, m_clock(), [this](const QString &name) {
        const PhotoOwnerDelegate *delegate = m_delegate.get();
        return delegate && delegate->photoOwnerListsFile(name);
    });
}

bool PhotoOwner::deleteDocumentFile(const QString &name)
{
    // A name from a record (a returned application's) can be anything: only a photograph goes,
    // never a store or another file of Documents.
    const QString path = Paths::documentFile(name);
    if (path.isEmpty() || !PhotoFileName::isPhotograph(QFileInfo(path).fileName()))
        return false;
    const QFileInfo info(path);
    // A link is removed itself, never what it points to; a folder is nobody's photograph.
    if ((!info.exists() && !info.isSymLink()) || (info.isDir() && !info.isSymLink()))
        return false;
    if (!QFile::remove(path)) {
        qCWarning(lcStore).noquote() << "cannot delete" << path;
        return false;
    }
    return true;
}

bool PhotoOwner::storeDocumentJpeg(const QString &name, const QImage &image, QString *errorText)
{
    QString error;
    const bool ok = writeJpeg(Paths::documentFile(name), image, &error);
    if (errorText)
        *errorText = error;
    return ok;
}

void PhotoOwner::getPhoto(const Notification &notification)
{
    if (m_state != State::Idle) {
        // Not possible through the screen (the sheet and the pickers cover it). Whatever the
        // slots wait for ends with nothing taken, so that no photograph is kept that no slot
        // shows; each request still gets its one answer.
        qCWarning(lcApp).noquote() << "a photograph was asked for while another was being taken; both end with nothing";
        abandon();
        QTimer::singleShot(0, [] { NotificationCenter::defaultCenter().post(PN::DidCameraFinished); });
        return;
    }
    m_documentType = notification.object.toMap();
    m_state = State::Choosing;
    if (PhotoOwnerDelegate *delegate = m_delegate.get()) {
        if (!delegate->photoOwnerMayChangePhoto(QString())) {
            // Answered once the slot has settled into waiting, as a busy owner answers.
            m_state = State::Idle;
            QTimer::singleShot(0, [] { NotificationCenter::defaultCenter().post(PN::DidCameraFinished); });
            return;
        }
        delegate->photoOwnerWillTakePhoto(m_documentType);
    }
    if (m_state != State::Choosing)
        return;

    QStringList sources;
    if (ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera))
        sources << CameraTitle;
    sources << LibraryTitle;
    auto *sheet = new ActionSheet(SheetTitle, CancelTitle, QString(), sources);
    m_sheet = sheet;
    connect(sheet, &ActionSheet::didDismissWithButtonIndex, this, [this, sheet](int index) {
        if (sheet != m_sheet || m_state != State::Choosing)
            return;
        m_sheet = nullptr;
        sheetAnswered(sheet->buttonTitleAtIndex(index));
    });
    // Taken away unanswered (the window went): the slot must not wait for ever.
    connect(sheet, &QObject::destroyed, this, [this] {
        if (m_state == State::Choosing && !m_sheet)
            answer();
    });
    sheet->showInView(m_screen);
}

void PhotoOwner::sheetAnswered(const QString &title)
{
    if (title == CameraTitle)
        takePhoto();
    else if (title == LibraryTitle)
        localPhoto();
    else
        answer();
}

void PhotoOwner::takePhoto()
{
    // The camera went between the sheet and the choice: nothing is taken.
    if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera)) {
        answer();
        return;
    }
    presentPicker(ImagePicker::SourceType::Camera);
}

void PhotoOwner::localPhoto()
{
    presentPicker(ImagePicker::SourceType::PhotoLibrary);
}

void PhotoOwner::presentPicker(ImagePicker::SourceType source)
{
    if (!m_screen) {
        answer();
        return;
    }
    auto *picker = new ImagePicker;
    picker->setSourceType(source);
    picker->setQuality(ImagePicker::Quality::Medium);
    picker->setAllowsEditing(source == ImagePicker::SourceType::PhotoLibrary);
    picker->setDelegate(this);
    m_picker = picker;
    m_state = State::Picking;
    connect(picker, &QObject::destroyed, this, [this] {
        if (m_state == State::Picking && !m_picker)
            answer();
    });
    m_screen->presentViewController(picker, true);
    if (m_picker && !m_picker->presentingViewController()) {
        // Refused (the screen is not on screen): the picker goes, and nothing is taken.
        m_picker = nullptr;
        answer();
    }
}

void PhotoOwner::imagePickerController(ImagePicker *picker, const ImagePickerInfo &info)
{
    picker->dismissViewController(true);
    if (picker != m_picker || m_state != State::Picking)
        return;
    m_picker = nullptr;
    // The picture as taken or chosen: the library's "edited" one is the same picture.
    storePhoto(info.originalImage);
}

void PhotoOwner::imagePickerControllerDidCancel(ImagePicker *picker)
{
    const bool current = picker == m_picker && m_state == State::Picking;
    if (current)
        m_picker = nullptr;
    picker->dismissViewController(true);
    if (current)
        answer();
}

void PhotoOwner::storePhoto(const QImage &image)
{
    QString name;
    if (PhotoOwnerDelegate *delegate = m_delegate.get())
        name = delegate->photoOwnerFileNameFor(m_documentType);
    const QString given = Paths::documentFile(name);
    if (name.isEmpty() || given.isEmpty() || !PhotoFileName::isPhotograph(name) || QFileInfo::exists(given)
        || QFileInfo(given).isSymLink())
        name = nextFileName();
    QString error;
    if (!writeJpeg(Paths::documentFile(name), image, &error)) {
        qCWarning(lcStore).noquote() << "photograph not stored:" << error;
        answer();
        tellWriteFailed();
        return;
    }
    const QVariantMap type = m_documentType;
    answer(QVariantMap {{PN::Photo, image}, {PN::PhotoName, name}});
    if (PhotoOwnerDelegate *delegate = m_delegate.get())
        delegate->photoOwnerDidTakePhoto(name, type);
    else
        qCWarning(lcApp).noquote() << "photograph" << name << "stored, but its screen keeps no record of it";
}

void PhotoOwner::answer(const QVariant &payload)
{
    if (m_state == State::Idle)
        return;
    m_state = State::Idle;
    NotificationCenter::defaultCenter().post(PN::DidCameraFinished, payload);
}

void PhotoOwner::abandon()
{
    if (m_sheet && m_sheet->isOpen())
        m_sheet->dismissWithClickedButtonIndex(m_sheet->cancelButtonIndex(), false);
    else if (m_picker && !m_picker->hasAnswered())
        m_picker->cancelPicking();
    answer();
}

void PhotoOwner::tellWriteFailed()
{
    auto *alert = new AlertView(WriteFailedTitle, QStringLiteral("照片未能存入本机，请检查存储空间后重试。"),
                                QStringLiteral("确定"));
    alert->show();
}

void PhotoOwner::didOpenOperatingPhoto(const Notification &notification)
{
    m_viewerPrepared = false;
    if (m_screen)
        m_screen->performSegue(PhotoViewController::SegueIdentifier, PN::buttonFrom(notification.object));
    if (!m_viewerPrepared) {
        // No viewer to answer the slot: it stops waiting, as after the viewer's back button.
        qCWarning(lcApp).noquote() << "the photo viewer did not open";
        postOperating();
    }
}

void PhotoOwner::photoDidRemove(QAbstractButton *button)
{
    if (!button) {
        postOperating();
        return;
    }
    const QString name = baseNameOf(button->text());
    bool deleteFile = !name.isEmpty();
    if (!name.isEmpty())
        if (PhotoOwnerDelegate *delegate = m_delegate.get()) {
            if (!delegate->photoOwnerMayChangePhoto(name)) {
                postOperating();
                return;
            }
            deleteFile = delegate->photoOwnerDidRemovePhoto(name);
        }
    if (deleteFile)
        deleteDocumentFile(name);
    postOperating(QVariantMap {{PN::Button, PN::buttonPayload(button)}});
}

void PhotoOwner::photoDidRetake(QAbstractButton *button, const QImage &image)
{
    const QString name = button ? baseNameOf(button->text()) : QString();
    if (name.isEmpty()) {
        // Nowhere to keep it: the slot stays as it was.
        qCWarning(lcApp).noquote() << "a retaken photograph without a file name is not kept";
        postOperating();
        return;
    }
    if (PhotoOwnerDelegate *delegate = m_delegate.get(); delegate && !delegate->photoOwnerMayChangePhoto(name)) {
        postOperating();
        return;
    }
    PhotoOwnerDelegate *delegate = m_delegate.get();
    const QString target = delegate && delegate->photoOwnerRetakesAsNewFile(name) ? nextFileName() : name;
    // Written even when the file has gone meanwhile: the slot, the records and the upload list
    // all name it, so the file must be there with what the slot shows.
    QString error;
    if (!writeJpeg(Paths::documentFile(target), image, &error)) {
        // The old file is intact, and so is the slot that shows it.
        qCWarning(lcStore).noquote() << "retaken photograph not stored:" << error;
        postOperating();
        tellWriteFailed();
        return;
    }
    if (target != name)
        button->setText(target);
    postOperating(QVariantMap {{PN::Button, PN::buttonPayload(button)}, {PN::Image, image}});
    if (PhotoOwnerDelegate *delegate = m_delegate.get()) {
        if (target != name)
            delegate->photoOwnerDidRetakePhotoAs(name, target);
        else
            delegate->photoOwnerDidRetakePhoto(name);
    }
}

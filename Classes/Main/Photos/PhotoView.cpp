/*
 * Shows one document type as a title over a grid of photo slots, in rows of three. The slots are
 * made on the first setFrame and filled from the names in m_imageList, read inside Documents only.
 * A tap on an empty slot posts OpenCameraTouchDown with the strip's document type, and the
 * DidCameraFinished answer fills the first empty slot. A tap on a filled slot posts
 * OpenPhotoOperating with the slot, and the DidPhotoOperating answer replaces the slot's picture
 * or clears it. Each wait is held by a flag, counted in the photo observation count, and ended by
 * the answer or by the destructor.
 */
#include "PhotoView.h"

#include "Log.h"
#include "Paths.h"
#include "PhotoNotifications.h"
#include "PhotoSlot.h"

#include <QFileInfo>
#include <QLabel>

namespace PN = PhotoNotifications;

PhotoView *PhotoView::photoView(QWidget *parent)
{
    return new PhotoView(parent);
}

PhotoView::PhotoView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PhotoView"));
    m_titleLable = new QLabel(this);
    m_titleLable->setObjectName(QStringLiteral("titleLable"));
    QFont font = m_titleLable->font();
    font.setPixelSize(18);
    font.setBold(true);
    m_titleLable->setFont(font);
    QPalette palette = m_titleLable->palette();
    palette.setColor(QPalette::WindowText, QColor(51, 51, 51));
    m_titleLable->setPalette(palette);
    m_titleLable->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_imageView = new QWidget(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
}

// Each flag stands for one observation that was started, so one end is counted per flag; the count
// is logged only when it changed.
PhotoView::~PhotoView()
{
    // The notification centre forgets a destroyed observer by itself; the count must follow.
    if (m_waitingForPhoto || m_waitingForViewer) {
        if (m_waitingForPhoto)
            PN::observationEnded();
        if (m_waitingForViewer)
            PN::observationEnded();
        PN::logObservationCount();
    }
}

QRectF PhotoView::slotFrame(int index, const QSizeF &area)
{
    // Three columns with four 10-pixel gaps (40) and two rows with three gaps (30). For an area of
    // 340×230, each slot is 100×100, and index 4 (row 1, column 2) sits at (120, 120).
    const qreal width = (area.width() - 40) / 3;
    const qreal height = (area.height() - 30) / 2;
    const int row = index / 3;
    const int column = index % 3 + 1;
    return QRectF(10 * column + (column - 1) * width, row * height + 10 * (row + 1), width, height);
}

void PhotoView::setFrame(const QRect &frame)
{
    setGeometry(frame);
    // The title is inset by 15 on each side within TitleHeight; the image area takes the rest, and
    // qMax keeps sizes from going negative in a frame smaller than the title.
    m_titleLable->setGeometry(15, 10, qMax(0, frame.width() - 30), TitleHeight - 15);
    m_imageView->setGeometry(0, TitleHeight, frame.width(), qMax(0, frame.height() - TitleHeight));
    // The first call makes and fills the slots, so the image list must be set before it; later
    // calls only lay them out again.
    if (m_slots.isEmpty())
        createPhoto();
    else
        layoutSlots();
}

void PhotoView::layoutSlots()
{
    const QSizeF area = m_imageView->size();
    for (int k = 0; k < m_slots.size(); ++k) {
        const QRectF frame = slotFrame(k, area);
        m_slots.at(k)->setGeometry(qRound(frame.x()), qRound(frame.y()), qMax(0, qRound(frame.width())),
                                   qMax(0, qRound(frame.height())));
    }
}

void PhotoView::createPhoto()
{
    if (!m_slots.isEmpty())
        return;
    // The document type is cleared here, so setDocumentType has to follow the first setFrame, as
    // PhotoSection::buildView orders it.
    m_documentType = QVariantMap();
    for (int k = 0; k < SlotCount; ++k) {
        auto *slot = new PhotoSlot(m_imageView);
        slot->setObjectName(QStringLiteral("photoSlot%1").arg(k));
        connect(slot, &PhotoSlot::clicked, this, [this, slot] { slotTapped(slot); });
        m_slots << slot;
    }
    layoutSlots();

    if (m_imageList.isEmpty())
        return;
    const QString documents = Paths::documents();
    for (int k = 0; k < m_imageList.size(); ++k) {
        // Names past the last slot are logged once and not shown.
        if (k >= SlotCount) {
            qCWarning(lcApp).noquote() << "photo strip" << m_titleLable->text() << "has" << m_imageList.size()
                                       << "photos; six are shown";
            break;
        }
        // Names come from stored records: only a plain name inside Documents is ever opened.
        const QString name = Paths::documentName(m_imageList.at(k));
        // A name that resolves to nothing leaves its own slot empty; the next name still goes into
        // the next slot.
        if (name.isEmpty())
            continue;
        const QString path = documents + QLatin1Char('/') + name;
        // In the background the decoding thread looks for the file: a section of many photographs
        // touches no file before its first frame.
        if (!m_decodeInBackground && !QFileInfo(path).isFile())
            continue;
        m_slots.at(k)->fillFromFile(name, path, m_decodeInBackground);
    }
}

void PhotoView::slotTapped(PhotoSlot *slot)
{
    if (slot->isFilled())
        openPhotoOperating(slot);
    else
        openCamera(slot);
}

void PhotoView::openCamera(PhotoSlot *)
{
    // Listening starts before asking, so that even an answer given inside the post is heard. A
    // strip already waiting does not listen twice: one answer must fill one slot.
    if (!m_waitingForPhoto) {
        m_waitingForPhoto = true;
        PN::startObserving(this, PN::DidCameraFinished, [this](const Notification &n) { doCameraFinished(n); });
        PN::logObservationCount();
    }
    // The strip's document type goes with the request, so the owner knows which type to take a
    // photograph for.
    NotificationCenter::defaultCenter().post(PN::OpenCameraTouchDown, m_documentType);
}

void PhotoView::openPhotoOperating(PhotoSlot *slot)
{
    if (!m_waitingForViewer) {
        m_waitingForViewer = true;
        PN::startObserving(this, PN::DidPhotoOperating, [this](const Notification &n) { reloadPhoto(n); });
        PN::logObservationCount();
    }
    // The slot goes with the request, so that reloadPhoto can tell this strip's answer from
    // another strip's.
    NotificationCenter::defaultCenter().post(PN::OpenPhotoOperating, PN::buttonPayload(slot));
}

void PhotoView::stopWaitingForPhoto()
{
    if (!m_waitingForPhoto)
        return;
    m_waitingForPhoto = false;
    PN::stopObserving(this, PN::DidCameraFinished);
    PN::logObservationCount();
}

void PhotoView::stopWaitingForViewer()
{
    if (!m_waitingForViewer)
        return;
    m_waitingForViewer = false;
    PN::stopObserving(this, PN::DidPhotoOperating);
    PN::logObservationCount();
}

void PhotoView::doCameraFinished(const Notification &notification)
{
    const QVariantMap payload = notification.object.toMap();
    // An empty payload (cancel, or a picture that could not be stored) fills nothing but still
    // ends the wait.
    if (!payload.isEmpty()) {
        QString name = payload.value(PN::PhotoName).toString();
        const QString path = Paths::documentFile(name);
        // The answer's name is reduced to its file name inside Documents, or to an empty name when
        // it does not resolve.
        name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
        QImage photo = PN::imageFrom(payload.value(PN::Photo));
        PhotoSlot *empty = nullptr;
        for (PhotoSlot *slot : std::as_const(m_slots)) {
            if (!slot->isFilled()) {
                empty = slot;
                break;
            }
        }
        // A picture in memory is used first; otherwise the file is read at once. With neither, the
        // slot stays empty.
        if (!empty)
            qCWarning(lcApp).noquote() << "photo strip" << m_titleLable->text() << "is full;" << name << "not shown";
        else if (!photo.isNull())
            empty->fill(name, photo);
        else if (!path.isEmpty() && QFileInfo(path).isFile())
            empty->fillFromFile(name, path, false);
    }
    stopWaitingForPhoto();
}

void PhotoView::reloadPhoto(const Notification &notification)
{
    // A null answer ends the wait and leaves every slot as it is.
    if (!notification.object.isNull()) {
        const QVariantMap payload = notification.object.toMap();
        auto *slot = qobject_cast<PhotoSlot *>(PN::buttonFrom(payload.value(PN::Button)));
        // Another strip's answer: this one keeps waiting for its own.
        if (!slot || !m_slots.contains(slot))
            return;
        // An image in the answer means a retake; without one the photograph was removed.
        if (payload.contains(PN::Image))
            slot->replaceImage(PN::imageFrom(payload.value(PN::Image)));
        else
            slot->clear();
    }
    stopWaitingForViewer();
}

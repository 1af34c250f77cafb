#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class PhotoSlot;
class QLabel;
struct Notification;

// One document type's strip: a title and six photo slots below it. The strip never takes,
// stores or deletes a photograph; it asks its owning screen by notification and shows what the
// owner answers (see PhotoNotifications.h).
//
// Order of use: set imageList (photos taken earlier), then setFrame (builds and fills the
// slots), then documentType and the title.
//
// Widget names: "titleLable", "imageView" (the slot area), "photoSlot0" ... "photoSlot5".
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SlotCount = 6;
    static constexpr int TitleHeight = 50;

    // A new strip, as laid out for the app.
    static PhotoView *photoView(QWidget *parent = nullptr);
    explicit PhotoView(QWidget *parent = nullptr);
    ~PhotoView() override;

    // Sets the frame; the slot area takes everything below the title. The first call builds the
    // slots (createPhoto); later calls only lay them out again, keeping their photographs and
    // the document type.
    void setFrame(const QRect &frame);
    // Builds the six empty slots, then fills them from imageList. Runs once, from setFrame.
    void createPhoto();

    QLabel *titleLable() const { return m_titleLable; }
    QWidget *imageView() const { return m_imageView; }
    // File names in Documents of photographs taken earlier, slot by slot. Names are reduced to
    // their base name and looked for inside Documents only; a missing file leaves its slot
    // empty. A strip shows six at most.
    QStringList imageList() const { return m_imageList; }
    void setImageList(const QStringList &list) { m_imageList = list; }
    QVariantMap documentType() const { return m_documentType; }
    void setDocumentType(const QVariantMap &type) { m_documentType = type; }

    // Photographs from files are decoded on worker threads instead of before the strip shows
    // (sections with many photographs ask for this).
    bool decodesInBackground() const { return m_decodeInBackground; }
    void setDecodesInBackground(bool background) { m_decodeInBackground = background; }

    QList<PhotoSlot *> slotButtons() const { return m_slots; }
    bool isWaitingForPhoto() const { return m_waitingForPhoto; }
    bool isWaitingForViewer() const { return m_waitingForViewer; }

    // Where slot index (0 to 5) lies in a slot area of that size: three columns, two rows, 10
    // points around and between them.
    static QRectF slotFrame(int index, const QSizeF &area);

public Q_SLOTS:
    // The tap on an empty slot: asks the owner for a photograph.
    void openCamera(PhotoSlot *slot);
    // The tap on a filled slot: asks the owner to open the viewer.
    void openPhotoOperating(PhotoSlot *slot);

private:
    void slotTapped(PhotoSlot *slot);
    void doCameraFinished(const Notification &notification);
    void reloadPhoto(const Notification &notification);
    void stopWaitingForPhoto();
    void stopWaitingForViewer();
    void layoutSlots();

    QLabel *m_titleLable;
    QWidget *m_imageView;
    QList<PhotoSlot *> m_slots;
    QStringList m_imageList;
    QVariantMap m_documentType;
    bool m_decodeInBackground = false;
    bool m_waitingForPhoto = false;
    bool m_waitingForViewer = false;
};

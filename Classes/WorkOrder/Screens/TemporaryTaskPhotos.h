#pragma once

#include "MerPhotoView.h"
#include "PhotoOwner.h"
#include "PhotoSet.h"
#include "RemoteCall.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>

class ProgressHud;
class QPushButton;
class ViewController;

// The photo page of the temporary work order: a MerPhotoView with one strip per document type of
// the chosen business type, the photographs taken on it (their files in Documents, the upload
// list picArr and the entries sent as "taskpicfeedbackinfos", one per document type in the order
// of each type's first photograph) and the info type that goes with every entry.
//
// The document types are asked for once, on the page's first visit; the info type at every tap on
// an empty slot (the back end may change it between photographs), and an entry carries the info
// type of the tap that made it. A failure of either leaves the screen as it is: the failure text in
// the overlay, and the user asks again by tapping (the note on the page for the document types, the
// next empty slot for the info type). Status -1 in an answer, or in the text of a failed request,
// runs the expired sign-in action.
//
// Widget names: "MerPhotoView" (the page), "photoPageNote" (what the page says when it has no
// strips: why, and that a tap asks again).
class TemporaryTaskPhotos : public QObject, public PhotoOwnerDelegate
{
    Q_OBJECT

public:
    static inline const QString LoadFailedNote = MerPhotoView::LoadFailedNote;
    static inline const QString NoTypesNote = QStringLiteral("该业务类型无需上传照片");

    // The page is made hidden on screen's view; hud is the screen's overlay.
    TemporaryTaskPhotos(ViewController *screen, ProgressHud *hud);

    MerPhotoView *photoView() const { return m_photoView; }
    PhotoOwner *owner() const { return m_owner; }
    QPushButton *note() const { return m_photoView->note(); }

    // The page's frame in the screen.
    void setFrame(const QRect &frame);
    void setVisible(bool visible);

    // The business type whose document types the page shows: its "id" and "branchTaskTypeId",
    // read when they are asked for (so a second try asks for the type chosen by then).
    using BusinessType = std::function<std::pair<QString, QString>()>;
    void setBusinessType(BusinessType businessType) { m_businessType = std::move(businessType); }

    // The first visit: the document types.
    void load();
    bool hasDocumentTypes() const { return m_typesLoaded; }
    bool hasInfoType() const { return m_infoTypeKnown; }

    QStringList picArr() const { return m_set.fileNames(); }
    QVariantList taskPicList() const { return m_set.entries(); }
    const PhotoSet &photoSet() const { return m_set; }
    QVariantMap documentType() const { return m_documentType; }
    QString infoType() const { return m_infoType; }
    QString infoTypeName() const { return m_infoTypeName; }

    // Once the work order is accepted, its photographs are what it names: the slots no longer
    // take, remove or retake anything.
    void setEditable(bool editable);

    // PhotoOwnerDelegate
    void photoOwnerWillTakePhoto(const QVariantMap &documentType) override;
    bool photoOwnerListsFile(const QString &fileName) const override;
    void photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType) override;
    bool photoOwnerDidRemovePhoto(const QString &fileName) override;

private:
    void getPhotoTemplate();
    void getInfoType();
    void showNote(const QString &text, bool retry);
    // The info type last answered, as a photograph entry carries it.
    QVariantMap infoTypeFields() const;

    QPointer<ViewController> m_screen;
    QPointer<ProgressHud> m_hud;
    PhotoOwner *m_owner;
    MerPhotoView *m_photoView;
    BusinessType m_businessType;
    bool m_typesLoaded = false;
    OneAtATime m_typesQuery;
    bool m_infoTypeKnown = false;
    // Asked at every tap; whether the latest has been answered.
    LatestAnswer m_infoTypeQuery;
    bool m_infoTypeAnswered = false;
    QString m_infoType;
    QString m_infoTypeName;
    QVariantMap m_documentType;
    PhotoSet m_set;
};

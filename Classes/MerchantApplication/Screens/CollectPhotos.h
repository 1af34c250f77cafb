#pragma once

#include "ApplicationPhotos.h"
#include "PhotoOwner.h"
#include "UserRecord.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include <functional>

class MerPhotoView;
class ProgressHud;
class StoryboardSegue;
class ViewController;

// The collection form's photo section at work: the document types asked for on its first showing,
// the slots answered (the source sheet, camera or library, the viewer with its removal and retake)
// through the shared PhotoOwner, and what becomes of the files decided by ApplicationPhotos: a new
// photograph never takes another application's name, an edit changes nothing stored before it is
// saved, and leaving deletes only what was taken since the form opened.
//
// The form makes it with the section, and calls it when the section first shows, when the form
// appears or goes (the slots are answered only while it shows), from its prepareForSegue, when it
// is left by its back button and once the store took the application.
class CollectPhotos : public QObject, public PhotoOwnerDelegate
{
    Q_OBJECT

public:
    // user: the signed-in user's record as the form read it. exitToBefore: closes the form without touching the photographs (the document types were
    // refused or did not come).
    CollectPhotos(ViewController *form, MerPhotoView *section, ProgressHud *hud, qint64 operatingFlag,
                  const QString &recordId, const QVariantList &merPhotoList, const UserRecord &user,
                  std::function<void()> exitToBefore);
    ~CollectPhotos() override;

    // The records as the form saves them, in the order taken.
    QVariantList merPhotoList() const { return m_photos.merPhotoList(); }
    const ApplicationPhotos &photos() const { return m_photos; }
    PhotoOwner *owner() const { return m_owner; }
    bool visited() const { return m_visited; }

    // The section shows for the first time: it gets its records and asks for the document types
    // of the template's photo entry; the slots are answered from then on.
    void firstVisit(const QVariant &actionId, const QVariant &templetVersion);
    // The form appears (true) or goes (false): a picker or the viewer covers it too.
    void setFormShown(bool shown);
    // For the form's prepareForSegue: true when it was the viewer's segue.
    bool prepareForSegue(StoryboardSegue &segue, QObject *sender);
    // The back button: the photographs taken since the form opened go; nothing stored changes.
    void abandon();
    // The store took the application.
    void saved() { m_photos.saved(); }

    // PhotoOwnerDelegate
    bool photoOwnerListsFile(const QString &fileName) const override;
    void photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType) override;
    bool photoOwnerDidRemovePhoto(const QString &fileName) override;
    bool photoOwnerRetakesAsNewFile(const QString &fileName) override;
    void photoOwnerDidRetakePhotoAs(const QString &fileName, const QString &newName) override;

private:
    void requestDocumentTypes(const QVariant &actionId, const QVariant &templetVersion);

    QPointer<ViewController> m_form;
    QPointer<MerPhotoView> m_section;
    QPointer<ProgressHud> m_hud;
    ApplicationPhotos m_photos;
    PhotoOwner *m_owner;
    UserRecord m_user;
    std::function<void()> m_exitToBefore;
    bool m_visited = false;
};

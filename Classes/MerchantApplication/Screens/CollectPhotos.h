#pragma once

#include "ApplicationDraft.h"
#include "PhotoOwner.h"
#include "RemoteCall.h"
#include "UserRecord.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QString>
#include <QVariantList>

class MerPhotoView;
class ProgressHud;
class StoryboardSegue;
class ViewController;

// The collection form's photo section at work: the document types asked for on its first showing,
// the slots answered (the source sheet, camera or library, the viewer with its removal and retake)
// through the shared PhotoOwner, and what becomes of the files decided by ApplicationPhotos: a new
// photograph never takes another application's name, an edit changes nothing stored before it is
// saved, leaving deletes only what was taken since the form opened, and nothing changes once the
// back end has the application (ApplicationDraft).
//
// The form makes it with the section, and calls it when the section first shows, when the form
// appears or goes (the slots are answered only while it shows), from its prepareForSegue, when it
// is left by its back button and once the store took the application.
class CollectPhotos : public QObject, public PhotoOwnerDelegate
{
    Q_OBJECT

public:
    // draft: the form's application, whose photographs these are (it outlives this object).
    // user: the signed-in user's record as the form read it.
    CollectPhotos(ViewController *form, MerPhotoView *section, ProgressHud *hud, ApplicationDraft *draft,
                  const UserRecord &user);
    ~CollectPhotos() override;

    // How long the overlay says that an accepted application can no longer change.
    static constexpr double LockedTextSeconds = 1.5;

    // The records as the form saves them, in the order taken.
    QVariantList merPhotoList() const { return m_draft->photos().merPhotoList(); }
    const ApplicationPhotos &photos() const { return m_draft->photos(); }
    PhotoOwner *owner() const { return m_owner; }
    bool visited() const { return m_visited; }

    // The section shows for the first time: it gets its records and asks for the document types
    // of the template's photo entry; the slots are answered from then on. Types that are refused,
    // do not come or are no list leave the form as it is: the overlay says why and the section's
    // note asks again when tapped.
    void firstVisit(const QVariant &actionId, const QVariant &templetVersion);
    // The form appears (true) or goes (false): a picker or the viewer covers it too.
    void setFormShown(bool shown);
    // For the form's prepareForSegue: true when it was the viewer's segue.
    bool prepareForSegue(StoryboardSegue &segue, QObject *sender);
    // The back button: the photographs taken since the form opened go; nothing stored or named
    // by a submission changes.
    void abandon();

    // The document types as the form marks them: required (an asterisk, as the required fields
    // have) while the application still needs a photograph of one of them, missing (the
    // captions' red) once the form has found it incomplete. A type whose photograph's file has
    // gone says so in red, with how many to take again. Kept for strips made later.
    void markTypes(bool required, bool missing);

    // PhotoOwnerDelegate
    bool photoOwnerListsFile(const QString &fileName) const override;
    void photoOwnerDidTakePhoto(const QString &fileName, const QVariantMap &documentType) override;
    bool photoOwnerDidRemovePhoto(const QString &fileName) override;
    bool photoOwnerRetakesAsNewFile(const QString &fileName) override;
    void photoOwnerDidRetakePhotoAs(const QString &fileName, const QString &newName) override;
    // No change once the back end has the application, but for taking again a photograph whose
    // file has gone: the overlay says why.
    bool photoOwnerMayChangePhoto(const QString &fileName) override;
    QString photoOwnerFileNameFor(const QVariantMap &documentType) override;

    // What the form says when a tap asks for a change the back end's application no longer takes,
    // while some of its photographs are to be taken again.
    static inline const QString RetakeOnlyText = QStringLiteral("进件已提交，只能补拍丢失的照片");

Q_SIGNALS:
    // A photograph was taken, taken again or removed.
    void photosChanged();

private:
    void requestDocumentTypes();
    void typesNotThere(const QString &text);
    void retryDocumentTypes();
    void decorateTypes();

    QPointer<ViewController> m_form;
    QPointer<MerPhotoView> m_section;
    QPointer<ProgressHud> m_hud;
    ApplicationDraft *m_draft;
    PhotoOwner *m_owner;
    UserRecord m_user;
    QString m_actionId;
    QString m_templetVersion;
    OneAtATime m_typesQuery;
    bool m_visited = false;
    bool m_typesLoaded = false;
    bool m_typesRequired = false;
    bool m_typesMissing = false;
};

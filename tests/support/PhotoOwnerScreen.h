#pragma once

#include "PhotoOwner.h"
#include "ViewController.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantList>

class MerPhotoView;
class PhotoView;

// A screen with photo slots, made the way the work-order and application screens are: a photo
// section (MerPhotoView), the owner piece answering its slots, and the screen's own records kept
// the plain way, one photo record ({"typeId", "filePath"}) per photograph and an upload list.
// Tests register the viewer for it with
// PhotoViewController::registerPhotoSegue(QStringLiteral("PhotoOwnerScreen"), ...).
class PhotoOwnerScreen : public ViewController, public PhotoOwnerDelegate
{
    Q_OBJECT

public:
    // Its photographs are taken at 21:30:05 on 5 March 2024 unless a test sets another clock,
    // which names them TakenName.
    static QDateTime takenAt();
    static inline const QString TakenName = QStringLiteral("20240305093005.jpg");

    QVariantList types; // document types, before the screen shows
    QVariantList records;
    QStringList picArr; // the upload list
    bool deleteOnRemove = true;
    // Retakes go into new files, the way an edit of stored photographs wants them.
    bool retakeAsNew = false;
    // What the piece told the screen: "will:<documentTypeId>", "took:<name>", "removed:<name>",
    // "retook:<name>", "retookAs:<name>:<new name>".
    QStringList calls;
    MerPhotoView *section = nullptr;
    PhotoOwner *photos;

    PhotoOwnerScreen();

    PhotoView *strip(int index = 0) const;
    QStringList recordNames() const;

    void photoOwnerWillTakePhoto(const QVariantMap &type) override;
    bool photoOwnerListsFile(const QString &name) const override;
    void photoOwnerDidTakePhoto(const QString &name, const QVariantMap &type) override;
    bool photoOwnerDidRemovePhoto(const QString &name) override;
    void photoOwnerDidRetakePhoto(const QString &name) override;
    bool photoOwnerRetakesAsNewFile(const QString &) override { return retakeAsNew; }
    void photoOwnerDidRetakePhotoAs(const QString &name, const QString &newName) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

private:
    // A stored record may carry any path; only its base name names the photograph.
    int recordOf(const QString &name) const;
};

/*
 * Plays the owning screen for PhotoOwner in tests. It logs each delegate call in calls, keeps
 * records and picArr in step with takes, removals and retakes, and answers the owner's questions
 * from them. viewDidLoad builds the MerPhotoView section from types and records, so both must be
 * set before the view loads. The appear and disappear hooks start and stop the owner's observing,
 * and segues are passed through to it.
 */
#include "PhotoOwnerScreen.h"

#include "MerPhotoView.h"
#include "Paths.h"
#include "PhotoView.h"

#include <QFileInfo>

QDateTime PhotoOwnerScreen::takenAt()
{
    return QDateTime(QDate(2024, 3, 5), QTime(21, 30, 5));
}

PhotoOwnerScreen::PhotoOwnerScreen() : photos(new PhotoOwner(this, this))
{
    // A fixed clock makes the names of taken photographs predictable.
    photos->setClock(&PhotoOwnerScreen::takenAt);
}

PhotoView *PhotoOwnerScreen::strip(int index) const
{
    // Gives nullptr before viewDidLoad has built the section, or when index is past the last
    // strip.
    return section ? section->photoViews().value(index) : nullptr;
}

QStringList PhotoOwnerScreen::recordNames() const
{
    QStringList names;
    for (const QVariant &record : records)
        names << record.toMap().value(QStringLiteral("filePath")).toString();
    return names;
}

void PhotoOwnerScreen::photoOwnerWillTakePhoto(const QVariantMap &type)
{
    calls << QStringLiteral("will:") + type.value(QStringLiteral("documentTypeId")).toString();
}

bool PhotoOwnerScreen::photoOwnerListsFile(const QString &name) const
{
    // A name counts as listed when it is in the upload list or when any record's file has that
    // base name.
    return picArr.contains(name) || recordOf(name) >= 0;
}

void PhotoOwnerScreen::photoOwnerDidTakePhoto(const QString &name, const QVariantMap &type)
{
    calls << QStringLiteral("took:") + name;
    records << QVariantMap {{QStringLiteral("typeId"), type.value(QStringLiteral("documentTypeId"))},
                            {QStringLiteral("filePath"), name}};
    picArr << name;
}

bool PhotoOwnerScreen::photoOwnerDidRemovePhoto(const QString &name)
{
    calls << QStringLiteral("removed:") + name;
    picArr.removeAll(name);
    if (const int index = recordOf(name); index >= 0)
        records.removeAt(index);
    // The owner gets deleteOnRemove back, so a test picks the answer.
    return deleteOnRemove;
}

void PhotoOwnerScreen::photoOwnerDidRetakePhoto(const QString &name)
{
    calls << QStringLiteral("retook:") + name;
}

void PhotoOwnerScreen::photoOwnerDidRetakePhotoAs(const QString &name, const QString &newName)
{
    calls << QStringLiteral("retookAs:%1:%2").arg(name, newName);
    picArr.replace(picArr.indexOf(name), newName);
    if (const int index = recordOf(name); index >= 0) {
        QVariantMap record = records.at(index).toMap();
        record.insert(QStringLiteral("filePath"), newName);
        records[index] = record;
    }
}

void PhotoOwnerScreen::viewDidLoad()
{
    section = MerPhotoView::merPhotoView(this);
    section->setDocumentTypeList(types);
    section->setMerPhotoList(records);
    section->buildView();
}

void PhotoOwnerScreen::viewWillAppear(bool)
{
    photos->startObserving();
}

void PhotoOwnerScreen::viewWillDisappear(bool)
{
    photos->stopObserving();
}

void PhotoOwnerScreen::prepareForSegue(StoryboardSegue &segue, QObject *sender)
{
    photos->prepareForSegue(segue, sender);
}

int PhotoOwnerScreen::recordOf(const QString &name) const
{
    for (int i = 0; i < records.size(); ++i) {
        // A record may hold a path of any form; it is resolved through Paths::documentFile and
        // matched on its file name, and a path that resolves empty is skipped.
        const QString path = Paths::documentFile(records.at(i).toMap().value(QStringLiteral("filePath")).toString());
        if (!path.isEmpty() && QFileInfo(path).fileName() == name)
            return i;
    }
    return -1;
}

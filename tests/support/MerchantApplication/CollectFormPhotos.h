#pragma once

// Photographs taken in the collection form through its real photo section, for the tests of the
// form and of the screens that open it: the form brought to its photo section, and a picture
// chosen from the (scripted) library into a document type's first empty slot.
#include "CollectTemplate.h"
#include "CollectViewController.h"
#include "MerPhotoView.h"
#include "PhotoOwner.h"
#include "PhotoSlot.h"
#include "PhotoTestSupport.h"
#include "PhotoView.h"
#include "SegmentedControl.h"
#include "UiHelpers.h"

#include <QColor>
#include <QTest>

namespace CollectFormPhotos {

// The form with its sections built, at its photo section with the document types shown.
inline bool toPhotos(CollectViewController *form)
{
    if (!form || !QTest::qWaitFor([form] { return form->segmentedControl() && form->photos(); }))
        return false;
    int index = -1;
    for (int i = 0; i < form->templateList().size(); ++i)
        if (form->templateList().at(i).section == CollectSection::Photo)
            index = i;
    UiTest::tapAt(form->segmentedControl(), form->segmentedControl()->segmentRect(index).center());
    return QTest::qWaitFor([form] { return !form->photoView()->photoViews().isEmpty(); });
}

// Takes a picture from the library into the strip's first empty slot; its file name, empty when
// it did not arrive.
inline QString take(PhotoTest::ScriptedCamera &camera, PhotoView *strip, const QColor &color)
{
    PhotoSlot *empty = nullptr;
    for (PhotoSlot *slot : strip->slotButtons())
        if (!slot->isFilled() && !empty)
            empty = slot;
    if (!empty)
        return {};
    UiTest::tap(empty);
    if (!QTest::qWaitFor([] { return PhotoTest::openSheet() != nullptr; })
        || !PhotoTest::tapSheetButton(PhotoOwner::LibraryTitle))
        return {};
    ImagePicker *picker = camera.nextPicker();
    if (!picker)
        return {};
    picker->finishPicking(PhotoTest::picture(QSize(640, 480), color));
    if (!QTest::qWaitFor([empty] { return empty->isFilled(); }))
        return {};
    return empty->text();
}

} // namespace CollectFormPhotos

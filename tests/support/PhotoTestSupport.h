#pragma once

// Helpers for the tests of the photo controls and of the screens that own them: a camera and a
// photo library under the test's control, the photo notifications as they go by, the source
// sheet, and pictures that show something.

#include "ActionSheet.h"
#include "ImagePicker.h"
#include "NotificationCenter.h"
#include "PhotoNotifications.h"
#include "PhotoSlot.h"
#include "PhotoView.h"
#include "UiHelpers.h"
#include "Window.h"

#include <QHash>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace PhotoTest {

// The picture sources as tests see them: a camera there or not, and every picker started, which
// the test answers with finishPicking or cancelPicking.
class ScriptedCamera : public ImagePickerSource
{
public:
    bool camera = true;
    QList<QPointer<ImagePicker>> pickers;
    bool isAvailable(SourceType type) const override { return type == SourceType::PhotoLibrary || camera; }
    void start(ImagePicker *picker) override { pickers << picker; }

    // The picker started last, once it has started; nullptr when none does.
    ImagePicker *nextPicker()
    {
        if (!QTest::qWaitFor([this] { return !pickers.isEmpty() && pickers.last(); }))
            return nullptr;
        return pickers.takeLast();
    }
};

// Counts every photo notification posted, by name, and keeps the last payload of each.
class PostCounter : public QObject
{
public:
    PostCounter()
    {
        namespace PN = PhotoNotifications;
        for (const QString &name :
             {PN::OpenCameraTouchDown, PN::DidCameraFinished, PN::OpenPhotoOperating, PN::DidPhotoOperating})
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification &n) {
                posts[n.name] += 1;
                last[n.name] = n.object;
            });
    }
    QHash<QString, int> posts;
    QHash<QString, QVariant> last;
};

// A photograph-like picture: a coloured card with a darker band, so a grab shows something.
inline QImage picture(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(QRect(size.width() / 10, size.height() / 3, size.width() * 8 / 10, size.height() / 4),
                     color.darker(160));
    painter.setPen(QPen(Qt::white, qMax(2, size.width() / 100)));
    painter.drawRect(QRect(QPoint(0, 0), size)
                         .adjusted(size.width() / 20, size.width() / 20, -size.width() / 20, -size.width() / 20));
    return image;
}

// The file names a strip's slots show, "" for an empty slot.
inline QStringList slotTitles(const PhotoView *strip)
{
    QStringList out;
    for (const PhotoSlot *slot : strip->slotButtons())
        out << (slot->isFilled() ? slot->text() : QString(QStringLiteral("")));
    return out;
}

// The action sheet that is open in the window, or nullptr.
inline ActionSheet *openSheet()
{
    if (!Window::exists())
        return nullptr;
    for (ActionSheet *sheet : Window::instance()->findChildren<ActionSheet *>())
        if (sheet->isOpen())
            return sheet;
    return nullptr;
}

// The titles of the open sheet's buttons, in index order.
inline QStringList sheetButtonTitles()
{
    QStringList titles;
    if (ActionSheet *sheet = openSheet())
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
    return titles;
}

// Taps the open sheet's button with that title; false when there is no such button.
inline bool tapSheetButton(const QString &title)
{
    ActionSheet *sheet = openSheet();
    if (!sheet)
        return false;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
        if (sheet->buttonTitleAtIndex(i) != title)
            continue;
        auto *button = UiTest::find<QPushButton>(sheet, QStringLiteral("actionSheetButton%1").arg(i));
        if (!button)
            return false;
        UiTest::tap(button);
        return true;
    }
    return false;
}

} // namespace PhotoTest

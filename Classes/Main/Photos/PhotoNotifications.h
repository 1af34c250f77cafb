#pragma once

#include "NotificationCenter.h"

#include <QImage>
#include <QString>
#include <QVariant>

class QAbstractButton;

// The contract between the photo controls (PhotoView and its sections) and the screen that owns
// them. A strip asks by notification; the owner takes the picture or opens PhotoViewController
// and answers by notification:
//
//   "OpenCameraTouchDown"  strip -> owner   the strip's document type (QVariantMap)
//   "DidCameraFinished"    owner -> strip   {"photo": QImage, "photoName": file name in Documents},
//                                           no payload when nothing was taken
//   "OpenPhotoOperating"   strip -> owner   the slot button (QObject *)
//   "DidPhotoOperating"    owner -> strip   {"button"} after a removal, {"button", "image"} after a
//                                           retake; no payload when the viewer was left by back
//
// Every "OpenCameraTouchDown" gets exactly one "DidCameraFinished", posted after the first post
// has returned.
namespace PhotoNotifications {

inline const QString OpenCameraTouchDown = QStringLiteral("OpenCameraTouchDown");
inline const QString DidCameraFinished = QStringLiteral("DidCameraFinished");
inline const QString OpenPhotoOperating = QStringLiteral("OpenPhotoOperating");
inline const QString DidPhotoOperating = QStringLiteral("DidPhotoOperating");

// The payload keys.
inline const QString Photo = QStringLiteral("photo");
inline const QString PhotoName = QStringLiteral("photoName");
inline const QString Button = QStringLiteral("button");
inline const QString Image = QStringLiteral("image");

// How many photo-notification observations are running in the whole app, strips and owners
// alike. startObserving/stopObserving add or remove the observer and move the count (stop only
// what was started); the photo controls write the count to the log after each change
// ("监看总数：%d").
int observationCount();
void startObserving(QObject *observer, const QString &name, NotificationCenter::Handler handler);
void stopObserving(QObject *observer, const QString &name);
// The count alone, for an observation that ended without removeObserver (its object went).
void observationEnded();
void logObservationCount();

// Payload helpers: the slot button of "OpenPhotoOperating" or of a "button" entry, and an image
// given as QImage or QPixmap.
QVariant buttonPayload(QAbstractButton *button);
QAbstractButton *buttonFrom(const QVariant &value);
QImage imageFrom(const QVariant &value);

} // namespace PhotoNotifications

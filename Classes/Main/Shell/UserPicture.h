#pragma once

#include <QPixmap>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QObject;
class QWidget;

// The signed-in user's QR-code picture from the picture service: a plain GET of the configured
// picture address, "image/showImg/dmname/" and the user name. The home drawer, the picture screen
// and the me screen show it.
namespace UserPicture {

// The picture's address. The user name is escaped as one path segment, so "/", "?", "#" or
// spaces in it cannot change or break the address. A name that cannot be a segment at all (empty,
// "." or "..") gives an invalid URL.
QUrl address(const QString &userName);

// Fetches the user's picture without blocking the GUI thread. done runs later on the GUI thread,
// with the picture, or with a null pixmap when none came (no answer, an HTTP error, data that is
// not an image, no address). It does not run when context is destroyed first.
void fetch(QObject *context, const QString &userName, std::function<void(const QPixmap &)> done);

// The view a screen shows the picture in: a white card that keeps the QR code square and its
// modules sharp, with a short text while there is no picture.
QLabel *makeImageView(const QString &objectName, QWidget *parent);
void showInView(QLabel *view, const QPixmap &picture, const QString &textWithout);

// How long a download may take before it counts as no answer.
int timeoutMs();
void setTimeoutForTesting(int ms);

} // namespace UserPicture

/*
 * Builds the picture address from the configured base and the escaped user name, downloads the
 * picture through one shared QNetworkAccessManager, and shows it in a QLabel card. fetch calls
 * address() first. Without an address it reports a null pixmap on a later event-loop turn;
 * otherwise it sends a GET limited by s_timeoutMs. makeImageView and showInView are used together:
 * the first builds the card and the second fills it with either the picture or a text.
 */
#include "UserPicture.h"

#include "Config.h"
#include "Log.h"

#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace UserPicture {

namespace {

// The timeout is read when each request is made, so setTimeoutForTesting affects only fetches that
// start after it.
int s_timeoutMs = 30000;

QNetworkAccessManager *network()
{
    // The manager is created on the first call and kept for the rest of the program; every fetch
    // shares it.
    static QNetworkAccessManager *manager = new QNetworkAccessManager;
    return manager;
}

} // namespace

QUrl address(const QString &userName)
{
    // "." and ".." would be read as the path's own steps, whatever the escaping: a percent-escaped
    // dot is the same URL as the dot itself.
    if (userName.isEmpty() || userName == QLatin1String(".") || userName == QLatin1String(".."))
        return {};
    const QByteArray base = (Config::instance().pictureUrl() + QStringLiteral("image/showImg/dmname/")).toUtf8();
    // The name is percent-encoded as a whole, "/" included, so "a/b" becomes the single segment
    // "a%2Fb". StrictMode turns a malformed base into an invalid URL.
    QUrl url = QUrl::fromEncoded(base + QUrl::toPercentEncoding(userName), QUrl::StrictMode);
    const QString scheme = url.scheme();
    // A base without an http or https scheme gives no address; an empty configured base, for
    // example, has no scheme at all.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

void fetch(QObject *context, const QString &userName, std::function<void(const QPixmap &)> done)
{
    const QUrl url = address(userName);
    if (!url.isValid()) {
        qCWarning(lcNet).noquote() << "no picture address for the user name" << userName;
        // Deferring the call keeps done asynchronous on this path too. Because the timer is tied
        // to context, done is skipped if context goes first.
        QTimer::singleShot(0, context, [done] { done(QPixmap()); });
        return;
    }
    qCInfo(lcNet).noquote() << "picture" << url.toString(QUrl::FullyEncoded);
    QNetworkRequest request(url);
    request.setTransferTimeout(s_timeoutMs);
    QNetworkReply *reply = network()->get(request);
    // The reply cleans up after itself whether or not the screen is still there.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // With context as the receiver, the lambda is dropped when context is destroyed, while the
    // deleteLater connection still frees the reply.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, url, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QImage image;
        // Only a 2xx answer without a network error is decoded. A 404 page or a body that is not
        // an image leaves the image null.
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            image = QImage::fromData(reply->readAll());
        if (image.isNull())
            qCWarning(lcNet).noquote() << "no picture from" << url.toString(QUrl::FullyEncoded) << "status" << status
                                       << reply->errorString();
        done(QPixmap::fromImage(image));
    });
}

QLabel *makeImageView(const QString &objectName, QWidget *parent)
{
    auto *view = new QLabel(parent);
    view->setObjectName(objectName);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid rgb(224, 227, 233); "
                                       "border-radius: 12px; color: rgb(160, 166, 178); font-size: 16px; }"));
    return view;
}

void showInView(QLabel *view, const QPixmap &picture, const QString &textWithout)
{
    if (picture.isNull()) {
        view->setPixmap(QPixmap());
        view->setText(textWithout);
        return;
    }
    // As large as the card allows, each module kept a hard-edged square (no smoothing blur).
    const QSize size = picture.size().scaled(view->size() - QSize(48, 48), Qt::KeepAspectRatio);
    view->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation));
}

int timeoutMs()
{
    return s_timeoutMs;
}

void setTimeoutForTesting(int ms)
{
    s_timeoutMs = ms;
}

} // namespace UserPicture

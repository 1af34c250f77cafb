/*
 * Supplies map tiles for a configurable address template, from a bounded in-memory cache, from a
 * disk cache with one folder per template, or from the network. The constructor checks the
 * template once, and any problem it finds leaves the loader unusable for good. A call to want
 * checks each tile's state, reads a cached file on the thread pool or queues a fetch, and
 * startFetches keeps at most ConcurrentFetches replies open. Fetched bytes go to fetched, then
 * decode (off the GUI thread, also writing the disk copy), then decoded, which stores the pixmap
 * and emits tileReady. The sets m_loading, m_queue, m_refresh and m_failedAt together decide what
 * state reports. Worker lambdas hold a QPointer and post back through the application object, so a
 * loader destroyed meanwhile is skipped.
 */
#include "MapTileLoader.h"

#include "AtomicFile.h"
#include "Log.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace {

// The constructor looks for this placeholder to decide whether a key is required, and tileUrl
// fills it with the percent-encoded key.
const QString KeyField = QStringLiteral("{key}");

// The map key never reaches the log whole, wherever it shows in a text (an address, an error).
QString withoutKey(QString text, const QString &key)
{
    // An empty key has nothing to mask, so the text comes back unchanged.
    if (!key.isEmpty()) {
        // Addresses built by tileUrl carry the key percent-encoded, while other texts may carry it
        // raw, so both forms are masked.
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(key)), Log::maskedKey(key));
        text.replace(key, Log::maskedKey(key));
    }
    return text;
}

} // namespace

// The checks run in order and only the first problem found is kept; a non-empty m_problem makes
// isUsable false for the loader's lifetime.
MapTileLoader::MapTileLoader(const QString &urlTemplate, const QString &apiKey, QObject *parent)
    : QObject(parent), m_template(urlTemplate.trimmed()), m_apiKey(apiKey), m_memory(MemoryTiles)
{
    // Failure times in m_failedAt are elapsed milliseconds on this clock, so state compares them
    // against it.
    m_clock.start();
    if (m_template.isEmpty()) {
        m_problem = QStringLiteral("no tile address is configured (mapTileUrl)");
    } else if (!m_template.contains(QLatin1String("{z}")) || !m_template.contains(QLatin1String("{x}"))
               || !m_template.contains(QLatin1String("{y}"))) {
        m_problem = QStringLiteral("the tile address has no {z}, {x} and {y}: %1").arg(m_template);
    } else if (m_template.contains(KeyField) && m_apiKey.isEmpty()) {
        m_problem = QStringLiteral("the tile address wants a key and no map key is configured (mapApiKey)");
    } else {
        const QUrl sample = tileUrl({0, 0, 0});
        const QString scheme = sample.scheme();
        if (!sample.isValid() || sample.host().isEmpty() != (scheme == QLatin1String("file"))
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file")))
            m_problem = QStringLiteral("the tile address is not an http, https or file address: %1").arg(m_template);
    }
    // An unusable loader gets no cache folder and no network manager; want only logs once and
    // returns.
    if (!m_problem.isEmpty()) {
        qCInfo(lcApp).noquote() << "map: plain grid," << m_problem;
        return;
    }
    m_cacheFolder = cacheFolder(m_template);
    // This set is shared by every loader in the process, so each cache folder is pruned at most
    // once per run, even when several views open the same service.
    static QSet<QString> pruned;
    if (!pruned.contains(m_cacheFolder)) {
        pruned.insert(m_cacheFolder);
        QThreadPool::globalInstance()->start([folder = m_cacheFolder] { pruneCache(folder, MaxCacheBytes); });
    }
    m_network = new QNetworkAccessManager(this);
    // A transfer that receives no data for 15 s is aborted and ends in an error, which fetched
    // reports as a failure.
    m_network->setTransferTimeout(15000);
}

// Disconnecting stops the finished and redirected lambdas, which capture this, from running
// against a destroyed loader.
MapTileLoader::~MapTileLoader()
{
    // Replies still on their way are aborted with the network manager; none reports back.
    for (QNetworkReply *reply : m_inFlight.keys())
        reply->disconnect(this);
}

QString MapTileLoader::cacheFolder(const QString &urlTemplate)
{
    // The first 16 hex digits of the SHA-1 of the trimmed template name the folder. Trimming
    // matches the constructor's own trimming, and the key is not hashed, so a new key keeps the
    // same folder.
    const QByteArray digest
        = QCryptographicHash::hash(urlTemplate.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return Paths::caches() + QStringLiteral("/tiles/") + QString::fromLatin1(digest);
}

// Files are gathered recursively and summed. At or under maxBytes nothing is removed and nothing
// is logged. Otherwise the oldest are removed until three quarters remain: with 192 MiB allowed
// and 200 MiB present, removal stops once 144 MiB or less is left. A file that cannot be removed
// is skipped and not subtracted.
int MapTileLoader::pruneCache(const QString &folder, qint64 maxBytes)
{
    struct File
    {
        QDateTime fetched;
        qint64 size;
        QString path;
    };
    std::vector<File> files;
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        files.push_back({info.lastModified(), info.size(), info.filePath()});
        total += info.size();
    }
    if (total <= maxBytes)
        return 0;
    // Modification time stands for fetch time because only fetched bytes are written, so oldest
    // first means fetched longest ago.
    std::sort(files.begin(), files.end(), [](const File &a, const File &b) { return a.fetched < b.fetched; });
    int removed = 0;
    for (const File &file : files) {
        if (total <= maxBytes * 3 / 4)
            break;
        if (QFile::remove(file.path)) {
            total -= file.size;
            ++removed;
        }
    }
    qCInfo(lcStore).noquote() << "map: tile cache" << folder << "pruned by" << removed << "files";
    return removed;
}

// Every occurrence of each placeholder is replaced. Percent-encoding keeps characters such as & or
// / in the key from breaking the address.
QUrl MapTileLoader::tileUrl(const TileId &tile) const
{
    if (m_template.isEmpty())
        return {};
    QString text = m_template;
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    text.replace(KeyField, QString::fromLatin1(QUrl::toPercentEncoding(m_apiKey)));
    return QUrl(text);
}

// For example, z=3, x=5, y=2 becomes <folder>/3/5/2.tile, with the same extension whatever the
// image format.
QString MapTileLoader::cachePath(const TileId &tile) const
{
    return QStringLiteral("%1/%2/%3/%4.tile").arg(m_cacheFolder).arg(tile.z).arg(tile.x).arg(tile.y);
}

QPixmap MapTileLoader::tile(const TileId &tile)
{
    // QCache::object counts as a use, which keeps the tile from early eviction; this is why the
    // method is not const.
    const QPixmap *pixmap = m_memory.object(tile);
    return pixmap ? *pixmap : QPixmap();
}

MapTileLoader::State MapTileLoader::state(const TileId &tile) const
{
    // Memory is checked first, so a tile shown from an old disk copy reports Ready even while its
    // refresh is in flight.
    if (m_memory.contains(tile))
        return State::Ready;
    if (m_loading.contains(tile))
        return State::Loading;
    const auto failed = m_failedAt.constFind(tile);
    // Failed holds only within the retry interval. With 30000 ms, a tile failed at 10000 is Failed
    // at 35000 and Missing again at 41000, so want retries it.
    if (failed != m_failedAt.cend() && m_clock.elapsed() - *failed < m_retryMs)
        return State::Failed;
    return State::Missing;
}

void MapTileLoader::want(const QList<TileId> &tiles)
{
    // The log line is written only on the first call, not every time the map asks.
    if (!isUsable()) {
        if (!m_warned) {
            m_warned = true;
            qCInfo(lcApp).noquote() << "map: no tiles," << m_problem;
        }
        return;
    }
    const QSet<TileId> wanted(tiles.cbegin(), tiles.cend());
    // Queued fetches of tiles the map has moved away from go; those on the wire may finish and
    // land in the cache.
    for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
        // Walking backwards lets removeAt run without skipping the entry that slides into the
        // freed index.
        const TileId queued = m_queue.at(i);
        if (!wanted.contains(queued)) {
            m_queue.removeAt(i);
            // A dropped refresh only loses its flag, because its tile already sits in memory and
            // is not in m_loading. Any other dropped tile leaves m_loading, so it reads Missing
            // and can be asked for again.
            if (!m_refresh.remove(queued))
                m_loading.remove(queued);
        }
    }
    for (const TileId &tile : tiles) {
        // Ready, Loading and recently Failed tiles are skipped, so repeated calls start no second
        // load.
        if (!tile.isValid() || state(tile) != State::Missing)
            continue;
        // Marked before the disk read or the queue, so a want arriving before the load finishes
        // sees Loading.
        m_loading.insert(tile);
        const QString path = cachePath(tile);
        const QFileInfo info(path);
        if (info.isFile()) {
            // A stale copy is still shown at once; the flag makes decoded queue a fresh fetch
            // after it.
            if (info.lastModified().secsTo(QDateTime::currentDateTime()) > MaxAgeSecs)
                m_refresh.insert(tile);
            QPointer<MapTileLoader> self(this);
            QThreadPool::globalInstance()->start([self, tile, path] {
                QFile file(path);
                // A file that cannot be read gives empty bytes. These decode to a null image,
                // which makes decoded delete the file and fetch the tile.
                const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                // Posting to the application object with a queued connection runs the result on
                // the GUI thread, where the loader's sets are used.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, tile, bytes] {
                        if (self)
                            self->decode(tile, bytes, false, true);
                    },
                    Qt::QueuedConnection);
            });
        } else {
            m_queue.append(tile);
        }
    }
    startFetches();
}

void MapTileLoader::startFetches()
{
    // The queue is first in, first out, so the tiles listed first in want are fetched first.
    while (m_inFlight.size() < ConcurrentFetches && !m_queue.isEmpty())
        fetch(m_queue.takeFirst());
}

void MapTileLoader::fetch(const TileId &tile)
{
    QNetworkRequest request(tileUrl(tile));
    // Qt's own HTTP cache is bypassed; the loader keeps its own disk copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Fieldpad map"));
    // Tile services do move tiles about (to a CDN, a new path), but never to a weaker scheme, and a
    // stronger one is a different service: a redirect is followed only within the scheme asked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    const QString scheme = request.url().scheme();
    // An allowed redirect continues. A refused one is aborted, so the reply finishes with an error
    // and fetched marks the tile failed.
    connect(reply, &QNetworkReply::redirected, this, [this, reply, scheme](const QUrl &to) {
        if (to.scheme().compare(scheme, Qt::CaseInsensitive) == 0) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCInfo(lcNet).noquote() << "map tile redirect to" << to.scheme() << "refused:"
                                << withoutKey(reply->url().toString(), m_apiKey);
        reply->abort();
    });
    // Refreshes and refetches of broken cache files count too.
    ++m_fetchCount;
    m_inFlight.insert(reply, tile);
    connect(reply, &QNetworkReply::finished, this, [this, reply, tile] { fetched(reply, tile); });
}

// Removing the reply from m_inFlight first frees its slot for the startFetches call at the end.
// deleteLater keeps the reply readable for the rest of this call.
void MapTileLoader::fetched(QNetworkReply *reply, const TileId &tile)
{
    m_inFlight.remove(reply);
    reply->deleteLater();
    // Non-HTTP replies such as file addresses report status 0, which is accepted; an HTTP 404
    // becomes the reason "HTTP 404".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool refreshing = m_refresh.remove(tile);
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status > 299))) {
        const QString why = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                      : QStringLiteral("HTTP %1").arg(status);
        // A failed refresh is only logged. The old pixmap stays in memory and the tile is not
        // marked failed.
        if (refreshing)
            qCInfo(lcNet).noquote() << "map tile" << withoutKey(reply->url().toString(), m_apiKey)
                                    << "not refreshed:" << withoutKey(why, m_apiKey);
        else
            fail(tile, why);
    } else {
        // A refresh keeps the older copy on screen until the new one is decoded.
        if (!refreshing)
            m_loading.insert(tile);
        // fromNetwork makes decode write the bytes to the disk cache.
        decode(tile, reply->readAll(), true, false);
    }
    startFetches();
}

void MapTileLoader::decode(const TileId &tile, const QByteArray &bytes, bool fromNetwork, bool fromDisk)
{
    // Only network bytes get a path. A disk read is therefore never rewritten, and its
    // modification time still drives refresh age and pruning order.
    const QString path = fromNetwork ? cachePath(tile) : QString();
    QPointer<MapTileLoader> self(this);
    QThreadPool::globalInstance()->start([self, tile, bytes, path, fromNetwork, fromDisk] {
        QImage image;
        // The format is detected from the bytes; unrecognised data leaves the image null.
        image.loadFromData(bytes);
        if (!image.isNull()) {
            // Ready to be drawn as it is: no conversion on the GUI thread.
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
            // Only bytes that decode are cached, so a non-image body answered with a 2xx status
            // never reaches disk. mkpath creates the z and x folders.
            if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()))
                AtomicFile::write(path, bytes);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, tile, image, fromNetwork, fromDisk] {
                if (self)
                    self->decoded(tile, image, fromNetwork, fromDisk);
            },
            Qt::QueuedConnection);
    });
}

void MapTileLoader::decoded(const TileId &tile, const QImage &image, bool fromNetwork, bool fromDisk)
{
    // On the disk path the tile is still in m_loading, so its state stays Loading while it is
    // fetched.
    if (image.isNull()) {
        if (fromDisk) {
            // A broken cache file is fetched again rather than trusted.
            QFile::remove(cachePath(tile));
            m_refresh.remove(tile);
            // Prepending puts the refetch ahead of tiles already waiting.
            m_queue.prepend(tile);
            startFetches();
            return;
        }
        // An unusable refresh leaves the good pixmap in place instead of failing the tile.
        if (m_memory.contains(tile)) // a refresh that brought something unusable
            return;
        fail(tile, QStringLiteral("not a picture"));
        return;
    }
    Q_UNUSED(fromNetwork)
    m_loading.remove(tile);
    m_failedAt.remove(tile);
    // QCache owns the pixmap. At the default cost of 1 per tile, it holds at most MemoryTiles
    // pixmaps and evicts the least recently used.
    m_memory.insert(tile, new QPixmap(QPixmap::fromImage(image)));
    // A stale disk copy that is now on screen is queued for refetch. A network refresh has already
    // lost its flag in fetched, so it is not queued again.
    if (m_refresh.contains(tile) && !m_queue.contains(tile))
        m_queue.append(tile);
    startFetches();
    // Emitted after the insert, so a slot calling tile() receives the pixmap.
    Q_EMIT tileReady(tile);
}

void MapTileLoader::fail(const TileId &tile, const QString &why)
{
    m_loading.remove(tile);
    // state reports Failed until the retry interval has passed since this moment.
    m_failedAt.insert(tile, m_clock.elapsed());
    qCInfo(lcNet).noquote() << "map tile" << withoutKey(tileUrl(tile).toString(), m_apiKey)
                            << "failed:" << withoutKey(why, m_apiKey);
    Q_EMIT tileFailed(tile);
}

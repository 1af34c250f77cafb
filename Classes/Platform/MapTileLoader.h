#pragma once

#include "MapGeometry.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Where a map's raster tiles come from: a tile address template with {z}, {x} and {y} (and {key},
// which takes the map service's key), the tiles kept in memory and in a disk cache under
// Library/Caches/tiles. The map says which tiles it needs (want); they are read from the disk
// cache or fetched, decoded off the GUI thread, and announced with tileReady. A tile that failed
// is not asked again for a while, so that a broken tile service is not hammered; the map draws
// its plain grid where a tile is missing.
class MapTileLoader : public QObject
{
    Q_OBJECT

public:
    using TileId = MapGeometry::TileId;

    enum class State { Missing, Loading, Ready, Failed };

    MapTileLoader(const QString &urlTemplate, const QString &apiKey, QObject *parent = nullptr);
    ~MapTileLoader() override;

    // Whether the template gives tile addresses at all; problem() says why not.
    bool isUsable() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // The address of a tile; invalid when the loader is not usable.
    QUrl tileUrl(const TileId &tile) const;

    // The tile when it is in memory, else a null pixmap.
    QPixmap tile(const TileId &tile);
    State state(const TileId &tile) const;

    // The tiles needed now, the most wanted first. Those not in memory are loaded; fetches still
    // queued for tiles no longer wanted are dropped.
    void want(const QList<TileId> &tiles);

    // Fetches sent to the tile service so far.
    int fetchCount() const { return m_fetchCount; }

    // A failed tile is asked again after this long (the map may be opened again much later).
    void setRetryInterval(int ms) { m_retryMs = ms; }

    // The disk cache folder of a template (one per tile service: their tiles must not mix).
    static QString cacheFolder(const QString &urlTemplate);
    // Keeps a cache folder within maxBytes: when it holds more, the tiles fetched longest ago go
    // until three quarters are left. Returns the number of files removed.
    static int pruneCache(const QString &folder, qint64 maxBytes);
    // The disk cache of a tile service is kept within this; pruned once a run, off the GUI thread.
    static constexpr qint64 MaxCacheBytes = 192LL * 1024 * 1024;

    // Tiles kept in memory.
    static constexpr int MemoryTiles = 192;
    // Tiles fetched at the same time.
    static constexpr int ConcurrentFetches = 6;
    // A tile read from the disk cache is fetched again, and replaced, when older than this.
    static constexpr qint64 MaxAgeSecs = 30 * 24 * 3600;

Q_SIGNALS:
    void tileReady(const MapGeometry::TileId &tile);
    void tileFailed(const MapGeometry::TileId &tile);

private:
    QString cachePath(const TileId &tile) const;
    void startFetches();
    void fetch(const TileId &tile);
    void fetched(QNetworkReply *reply, const TileId &tile);
    void decode(const TileId &tile, const QByteArray &bytes, bool fromNetwork, bool fromDisk);
    void decoded(const TileId &tile, const QImage &image, bool fromNetwork, bool fromDisk);
    void fail(const TileId &tile, const QString &why);

    QString m_template;
    QString m_apiKey;
    QString m_problem;
    QString m_cacheFolder;
    QNetworkAccessManager *m_network = nullptr;
    QCache<TileId, QPixmap> m_memory;
    QSet<TileId> m_loading; // read from disk, fetched or decoding
    QList<TileId> m_queue;  // waiting for a free fetch
    QSet<TileId> m_refresh; // shown from an old disk copy, fetched again
    QHash<QNetworkReply *, TileId> m_inFlight;
    QHash<TileId, qint64> m_failedAt;
    QElapsedTimer m_clock;
    int m_retryMs = 30000;
    int m_fetchCount = 0;
    bool m_warned = false;
};

#pragma once

#include "SandboxServer.h"

#include <QByteArray>
#include <QString>

// The sandbox's map tile service: tiles drawn on request, so that the demo shows a map without a
// map service. The drawing is of a made-up town laid out on the world map itself (streets at a
// few spacings, parks, ponds, houses when close), so that streets run on across tiles and
// zoom levels; each tile carries its z/x/y in a corner.
//
// Served by the back end's port at "/tiles/{z}/{x}/{y}.png?key={key}"; the key is made afresh
// for every sandbox and a tile asked without it is refused (403), as a keyed map service would.
namespace MapTiles {

// "tiles/": the action prefix of tile requests.
bool isTileRequest(const SandboxServer::RecordedRequest &request);
SandboxServer::ScriptedAnswer answer(const SandboxServer::RecordedRequest &request);

// The tile address template and key for the app's config.json, for a back end at host:port.
QString urlTemplate(const QString &host, quint16 port);
QString apiKey();

// One tile as PNG; empty for a tile outside the world.
QByteArray png(int z, int x, int y);

} // namespace MapTiles

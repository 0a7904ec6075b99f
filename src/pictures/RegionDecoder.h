#pragma once

#include "pictures/TileCache.h"

#include <QPoint>

#include <atomic>
#include <vector>

// Decodes tiles of a picture kept in `tiles` at full size from its file, the rectangle that
// holds them all in one pass, each tile kept as soon as its rows are out. Reads the file anew
// and only when it is still the version the tiles are of. Tiles not decoded are released, and
// marked as failed unless the decode was stopped. False when not all could be decoded.
bool decodeTiles(TileCache& tiles, const std::vector<QPoint>& wanted,
                 const std::atomic<bool>* cancelled, qint64 memoryLimit);

/*
 * Claims, keeps and evicts the tiles of one picture under a single mutex. claimMissing marks a
 * tile pending, then put stores it or release gives it up, so a tile being decoded is not handed
 * out a second time. m_tiles finds pixels by index while m_uses orders the same keys by last use,
 * and the two must change together.
 */
#include "pictures/TileCache.h"

#include <algorithm>

TileCache::TileCache(std::filesystem::path path, FileIdentity id, QSize fullSize, qint64 capBytes)
    : m_path(std::move(path)), m_id(std::move(id)), m_fullSize(fullSize), m_cap(capBytes) {}

// Tiles at the right and bottom edges are cut to the picture: in one 1000 pixels wide, tile 1
// covers columns 512 to 999.
QRect TileCache::rectOf(QPoint index) const {
    return QRect(index.x() * kTile, index.y() * kTile, kTile, kTile)
        .intersected(QRect(QPoint(0, 0), m_fullSize));
}

std::vector<QPoint> TileCache::tilesIn(const QRect& area) const {
    const QRect a = area.intersected(QRect(QPoint(0, 0), m_fullSize));
    std::vector<QPoint> out;
    if (a.isEmpty()) return out;
    // QRect's right and bottom are inclusive, so an area ending at column 1023 stops at tile 1.
    for (int ty = a.top() / kTile; ty <= a.bottom() / kTile; ++ty)
        for (int tx = a.left() / kTile; tx <= a.right() / kTile; ++tx)
            out.emplace_back(tx, ty);
    return out;
}

QImage TileCache::tile(QPoint index) {
    std::lock_guard lock(m_mutex);
    const auto it = m_tiles.find({index.x(), index.y()});
    if (it == m_tiles.end()) return {};
    // Splicing moves the list node without invalidating the iterator kept with the tile.
    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
    return it->second.pixels;
}

void TileCache::put(QPoint index, QImage pixels) {
    {
        std::lock_guard lock(m_mutex);
        const Key key{index.x(), index.y()};
        m_pending.erase(key);
        if (m_tiles.count(key) || pixels.isNull()) return;
        m_bytes += pixels.sizeInBytes();
        m_uses.push_front(key);
        m_tiles[key] = Kept{std::move(pixels), m_uses.begin()};
        // The newest tile stays even when it alone exceeds the cap.
        while (m_bytes > m_cap && m_uses.size() > 1) {
            const auto gone = m_tiles.find(m_uses.back());
            m_bytes -= gone->second.pixels.sizeInBytes();
            m_tiles.erase(gone);
            m_uses.pop_back();
        }
    }
    ++m_generation;
}

std::vector<QPoint> TileCache::claimMissing(const std::vector<QPoint>& wanted) {
    std::lock_guard lock(m_mutex);
    std::vector<QPoint> out;
    for (const QPoint& p : wanted) {
        const Key key{p.x(), p.y()};
        if (m_tiles.count(key) || m_pending.count(key) || m_failed.count(key)) continue;
        m_pending.insert(key);
        out.push_back(p);
    }
    return out;
}

void TileCache::release(const std::vector<QPoint>& tiles, bool failed) {
    std::lock_guard lock(m_mutex);
    for (const QPoint& p : tiles) {
        const Key key{p.x(), p.y()};
        if (!m_pending.erase(key)) continue; // decoded and kept
        if (failed) m_failed.insert(key);
    }
}

int TileCache::pendingCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_pending.size());
}

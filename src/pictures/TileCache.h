#pragma once

#include "pictures/FileIdentity.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <atomic>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <vector>

// The parts of one picture too large to be held whole, decoded at full size for showing it at
// actual size: square tiles, kept up to a byte cap (least recently drawn out first), and which
// of them are being decoded. Thread-safe: workers put tiles, the viewer draws them.
class TileCache {
public:
    static constexpr int kTile = 512;

    TileCache(std::filesystem::path path, FileIdentity id, QSize fullSize, qint64 capBytes);

    const std::filesystem::path& path() const { return m_path; }
    const FileIdentity& id() const { return m_id; }
    QSize fullSize() const { return m_fullSize; }
    qint64 capBytes() const { return m_cap; }

    // The picture's pixels covered by tile `index`.
    QRect rectOf(QPoint index) const;
    // The tiles that cover `area` of the picture (clipped to it), row by row.
    std::vector<QPoint> tilesIn(const QRect& area) const;

    QImage tile(QPoint index); // null when not decoded; counts as drawn
    void put(QPoint index, QImage pixels);
    // Changes whenever a tile arrives.
    int generation() const { return m_generation.load(); }

    // Of `wanted`, those neither kept, nor being decoded, nor known not to decode; they are
    // marked as being decoded.
    std::vector<QPoint> claimMissing(const std::vector<QPoint>& wanted);
    // Tiles claimed but not decoded after all: stopped (they may be asked again), or failed (a
    // file cut short: asking again would only fail again).
    void release(const std::vector<QPoint>& tiles, bool failed = false);
    int pendingCount() const;

private:
    using Key = std::pair<int, int>;
    struct Kept {
        QImage pixels;
        std::list<Key>::iterator use;
    };

    const std::filesystem::path m_path;
    const FileIdentity m_id;
    const QSize m_fullSize;
    const qint64 m_cap;
    mutable std::mutex m_mutex;
    std::map<Key, Kept> m_tiles;
    std::list<Key> m_uses; // most recently drawn first
    std::set<Key> m_pending;
    std::set<Key> m_failed;
    qint64 m_bytes = 0;
    std::atomic<int> m_generation{0};
};

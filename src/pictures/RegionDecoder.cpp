#include "pictures/RegionDecoder.h"

#include "pictures/CancellableFile.h"
#include "pictures/JpegStreamDecoder.h"
#include "pictures/TiffStreamDecoder.h"
#include "platform/files/RegularFile.h"

#include <QFile>

#include <memory>
#include <new>

#include <unistd.h>

namespace {

bool decodeFromFile(TileCache& tiles, const QRect& area, const std::atomic<bool>* cancelled,
                    qint64 memoryLimit) {
    const int fd = openRegularFile(tiles.path());
    if (fd < 0) return false;
    const std::unique_ptr<const int, void (*)(const int*)> closer(
        &fd, [](const int* d) { ::close(*d); });
    const std::optional<FileIdentity> id = FileIdentity::ofOpen(fd, tiles.path());
    if (!id || !(*id == tiles.id())) return false; // rewritten since: its tiles would not match
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return false;
    CancellableFile device(file, cancelled);
    const int tile = TileCache::kTile;
    // The area starts on a tile's corner, so each band of rows is one row of tiles.
    const auto cut = [&](int top, const QImage& rows) {
        for (int x = 0; x < rows.width(); x += tile) {
            const QPoint index((area.left() + x) / tile, top / tile);
            tiles.put(index, rows.copy(x, 0, std::min(tile, rows.width() - x), rows.height()));
        }
    };
    const auto run = [&](auto& decoder) {
        return decoder.readHeader() && decoder.size() == tiles.fullSize() &&
               decoder.decodesRegions() && decoder.region(area, tile, cut);
    };
    const QByteArray head = device.peek(16);
    if (JpegStreamDecoder::takes(head)) {
        JpegStreamDecoder decoder(device, memoryLimit);
        return run(decoder);
    }
    if (TiffStreamDecoder::takes(head)) {
        TiffStreamDecoder decoder(device, memoryLimit);
        return run(decoder);
    }
    return false;
}

} // namespace

bool decodeTiles(TileCache& tiles, const std::vector<QPoint>& wanted,
                 const std::atomic<bool>* cancelled, qint64 memoryLimit) {
    QRect area;
    for (const QPoint& p : wanted)
        area = area.united(tiles.rectOf(p));
    bool ok = false;
    // Memory that cannot be had means tiles not shown, never the end of the viewer.
    try {
        ok = !area.isEmpty() && decodeFromFile(tiles, area, cancelled, memoryLimit);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Those that came are kept already; the rest failed unless the decode was stopped.
    tiles.release(wanted, !ok && !(cancelled && cancelled->load()));
    return ok;
}

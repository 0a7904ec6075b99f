/*
 * Decodes a TIFF through libtiff's RGBA interface one strip or tile at a time, so the whole
 * picture is never held. The header must be read first: it opens the file through the callbacks
 * below, takes the layout and colour profile, and settles whether the pieces fit the memory limit.
 * The two ways of getting pixels then share one row reader, which flips, repacks and
 * colour-converts a band: one feeds the bands to a RowReducer, the other hands them to a callback.
 * The raster buffer in the state is reused from band to band.
 */
#include "pictures/TiffStreamDecoder.h"

#include "pictures/CancellableFile.h"
#include "pictures/RowReducer.h"

#include <QColorSpace>
#include <QColorTransform>

#include <algorithm>
#include <vector>

#include <tiffio.h>

namespace {

// A failed read is reported as no bytes, which libtiff takes as a short read and fails on.
tsize_t readProc(thandle_t handle, tdata_t data, tsize_t size) {
    auto* file = static_cast<CancellableFile*>(handle);
    const qint64 n = file->read(static_cast<char*>(data), size);
    return n < 0 ? 0 : tsize_t(n);
}
tsize_t writeProc(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// SEEK_SET uses the offset as it is; the other two add their base first.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<CancellableFile*>(handle);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR) to += file->pos();
    if (whence == SEEK_END) to += file->size();
    return file->seek(to) ? toff_t(to) : toff_t(-1);
}
// The device belongs to the caller, so closing the TIFF leaves it open.
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t handle) {
    return toff_t(static_cast<CancellableFile*>(handle)->size());
}
// Zero means no mapping, so libtiff fetches its data through readProc, and thus through the
// cancellable file.
int mapProc(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void unmapProc(thandle_t, tdata_t, toff_t) {}

// A non-zero result marks the message as handled and keeps it from libtiff's global handlers.
int keepQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff's packed R, G, B, A (premultiplied) as ARGB32 premultiplied.
quint32 fromAbgr(quint32 p) {
    // Alpha and green stay, red and blue change places: 0x80112233 becomes 0x80332211.
    return (p & 0xff00ff00u) | (p & 0xffu) << 16 | ((p >> 16) & 0xffu);
}

} // namespace

// What lasts between calls. Tile sizes are set for tiled files and rowsPerStrip for the rest;
// `convert` says whether toSrgb holds a usable transform.
struct TiffStreamDecoder::State {
    TIFF* tiff = nullptr;
    qint64 limit = 0;
    quint32 tileW = 0, tileH = 0, rowsPerStrip = 0;
    bool alpha = false;
    bool convert = false;
    QColorTransform toSrgb;
    std::vector<quint32> raster; // one strip or one tile as libtiff gives it

    // Also closes the handle when the header was opened but then turned down.
    ~State() {
        if (tiff) TIFFClose(tiff);
    }
};

TiffStreamDecoder::TiffStreamDecoder(CancellableFile& file, qint64 memoryLimit)
    : m(std::make_unique<State>()), m_file(file) {
    m->limit = memoryLimit;
}

TiffStreamDecoder::~TiffStreamDecoder() = default;

// Byte order mark, then 42 (`*`) for classic TIFF or 43 (`+`) for BigTIFF, in that byte order. The
// explicit length is needed because the literals contain a zero byte.
bool TiffStreamDecoder::takes(const QByteArray& head) {
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
           head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

// True means the header was understood, not that the picture can be streamed; that is kept apart
// in m_streams.
bool TiffStreamDecoder::readHeader() {
    m_file.seek(0);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    // A strip or tile at a time, and never more than a quarter of the budget in one piece.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(m->limit / 4));
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, keepQuiet, nullptr);
    // The `m` in the mode turns memory mapping off.
    m->tiff = TIFFClientOpenExt("picture", "rm", &m_file, readProc, writeProc, seekProc, closeProc,
                                sizeProc, mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!m->tiff) return false;
    TIFF* t = m->tiff;
    quint32 w = 0, h = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h))
        return false;
    // QSize holds ints, so larger sides would turn negative.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    m_size = QSize(int(w), int(h));
    char message[1024];
    // Asks whether libtiff can convert this layout to RGBA at all; the message buffer is required
    // but not used.
    if (!TIFFRGBAImageOK(t, message)) return false;
    quint16 orientation = ORIENTATION_TOPLEFT, extra = 0;
    quint16* extraTypes = nullptr;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
    m->alpha = extra > 0;
    m_tiled = TIFFIsTiled(t);
    // A strip read and copied out, or a tile and the row of tiles it goes into.
    qint64& pieceBytes = m_readingBytes;
    if (m_tiled) {
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &m->tileW);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &m->tileH);
        // With 256x256 tiles and a width of 10000, this is 262144 bytes for the tile and 10240000
        // for the row of tiles.
        pieceBytes = qint64(m->tileW) * m->tileH * 4 + qint64(w) * m->tileH * 4;
    } else {
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &m->rowsPerStrip);
        // The default for a missing tag is the largest 32-bit number, meaning one strip for the
        // whole picture, so it is cut to the height.
        m->rowsPerStrip = std::min(m->rowsPerStrip, h);
        pieceBytes = qint64(w) * m->rowsPerStrip * 4 * 2;
    }
    const bool sized = m_tiled ? m->tileW > 0 && m->tileH > 0 : m->rowsPerStrip > 0;
    // The zero checks protect the divisions in readRows. That function copies rows and columns
    // straight across, so other orientations are not streamed.
    m_streams = sized && orientation == ORIENTATION_TOPLEFT && pieceBytes <= m->limit / 2;

    quint32 iccLength = 0;
    void* icc = nullptr;
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc) {
        // The profile's memory belongs to libtiff; the QByteArray takes a copy. An unreadable
        // profile leaves the colours as they are.
        const QColorSpace space =
            QColorSpace::fromIccProfile(QByteArray(static_cast<const char*>(icc), int(iccLength)));
        const QColorSpace srgb(QColorSpace::SRgb);
        if (space.isValid() && space != srgb) {
            m->toSrgb = space.transformationToColorSpace(srgb);
            m->convert = true;
        }
    }
    return true;
}

// Fills `rows` with the part of the picture whose top left corner is (left, top). On false, `rows`
// may be half written, and both callers drop it.
bool TiffStreamDecoder::readRows(int left, int top, QImage& rows) {
    TIFF* t = m->tiff;
    const int width = rows.width(), height = rows.height();
    if (m_tiled) {
        const int tw = int(m->tileW), th = int(m->tileH);
        m->raster.resize(size_t(tw) * size_t(th));
        // Starts at the tile that holds `top`: with 256-row tiles, 300 / 256 * 256 gives 256.
        // Columns are handled the same way.
        for (int ty = top / th * th; ty < top + height; ty += th) {
            for (int tx = left / tw * tw; tx < left + width; tx += tw) {
                if (!TIFFReadRGBATileExt(t, quint32(tx), quint32(ty), m->raster.data(), 1))
                    return false;
                if (m_file.isCancelled()) return false;
                // Tile row r is raster row (th - 1 - r): libtiff fills from the lower left.
                const int y0 = std::max(ty, top), y1 = std::min(ty + th, top + height);
                const int x0 = std::max(tx, left), x1 = std::min(tx + tw, left + width);
                for (int y = y0; y < y1; ++y) {
                    const quint32* in = m->raster.data() + size_t(th - 1 - (y - ty)) * size_t(tw);
                    auto* out = reinterpret_cast<quint32*>(rows.scanLine(y - top));
                    for (int x = x0; x < x1; ++x)
                        out[x - left] = fromAbgr(in[x - tx]);
                }
            }
        }
    } else {
        // Strips hold whole rows: `left` is 0 and `rows` is the picture's width.
        const int strip = int(m->rowsPerStrip);
        m->raster.resize(size_t(m_size.width()) * size_t(strip));
        for (int sy = top / strip * strip; sy < top + height; sy += strip) {
            if (!TIFFReadRGBAStripExt(t, quint32(sy), m->raster.data(), 1)) return false;
            if (m_file.isCancelled()) return false;
            // The last strip may be shorter, and the flip counts from its real height. At a height
            // of 1000 with strips of 300, the strip at 900 has 100 rows, and picture row 900 is
            // raster row 99.
            const int count = std::min(strip, m_size.height() - sy);
            const int y0 = std::max(sy, top), y1 = std::min(sy + count, top + height);
            for (int y = y0; y < y1; ++y) {
                const quint32* in =
                    m->raster.data() + size_t(count - 1 - (y - sy)) * size_t(m_size.width());
                auto* out = reinterpret_cast<quint32*>(rows.scanLine(y - top));
                for (int x = 0; x < width; ++x)
                    out[x] = fromAbgr(in[x]);
            }
        }
    }
    // Converted once the band is whole, so reduction averages sRGB values.
    if (m->convert) rows.applyColorTransform(m->toSrgb);
    return true;
}

QImage TiffStreamDecoder::reduced(QSize wanted) {
    if (!m->tiff || !m_streams || wanted.isEmpty()) return {};
    const QImage::Format format =
        m->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    RowReducer reducer(m_size, wanted, format);
    if (!reducer.isValid()) return {};
    // Bands as high as the file's own pieces, so each strip or tile is decoded once.
    const int band = int(m_tiled ? m->tileH : m->rowsPerStrip);
    for (int top = 0; top < m_size.height(); top += band) {
        QImage rows(m_size.width(), std::min(band, m_size.height() - top), format);
        if (rows.isNull()) return {};
        if (!readRows(0, top, rows)) {
            // Cut short: what came is shown, as for a JPEG; a cancel or nothing at all is not.
            if (m_file.isCancelled() || top == 0) return {};
            // Output rows not reached keep the colour the reducer filled them with.
            break;
        }
        for (int y = 0; y < rows.height(); ++y)
            reducer.addRow(reinterpret_cast<const quint32*>(rows.constScanLine(y)));
    }
    // Catches a cancel that came after the last band's own checks.
    if (m_file.isCancelled()) return {};
    return reducer.take();
}

// Bands start at the region's top and follow `bandHeight`, not the file's pieces, so a piece
// across a border is decoded twice: with strips of 100 and bands of 256, the strip at 200 serves
// the first two bands. On failure, bands already handed over stay with the callback.
bool TiffStreamDecoder::region(const QRect& region, int bandHeight,
                               const std::function<void(int top, const QImage& rows)>& band) {
    const QRect r = region.intersected(QRect(QPoint(0, 0), m_size));
    if (!decodesRegions() || r.isEmpty() || bandHeight <= 0) return false;
    const QImage::Format format =
        m->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    for (int top = r.top(); top <= r.bottom(); top += bandHeight) {
        // bottom() is the last row inside the rectangle, hence the plus one; the last band may be
        // shorter.
        QImage rows(r.width(), std::min(bandHeight, r.bottom() + 1 - top), format);
        if (rows.isNull() || !readRows(r.left(), top, rows)) return false;
        band(top, rows);
    }
    return true;
}

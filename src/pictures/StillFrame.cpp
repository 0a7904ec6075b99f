/*
 * Finds the first frame of a GIF or WebP and paints it, already reduced, on a transparent canvas
 * of the wanted size. The entry function at the end picks the format from the leading bytes. Both
 * paths read the frame's compressed data under one limit, then use the placement to turn the
 * frame's rectangle into one on the scaled canvas. libwebp scales while it decodes; GIF indices go
 * from the LZW decoder through a palette into a RowReducer, which needs its rows from top to
 * bottom. Failure at any step gives a null image, and the stop callback is polled within the LZW
 * decoding.
 */
#include "pictures/StillFrame.h"

#include "pictures/RowReducer.h"

#include <QIODevice>
#include <QPainter>
#include <QtEndian>

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// What a first frame may take to read: its compressed data, not its pixels.
constexpr qint64 kFrameDataLimit = 64LL * 1024 * 1024;

// Maps a frame's rectangle from the full canvas to the reduced one. Edges round outwards and each
// side keeps at least one pixel, so a tiny frame does not vanish. With kx = 0.25, a frame at left
// 5 and 6 wide spans 1.25 to 2.75 and takes columns 1 and 2.
struct Placement {
    double kx = 1, ky = 1;
    QRect on(const QRect& frame) const {
        const int left = int(std::floor(frame.left() * kx)),
                  top = int(std::floor(frame.top() * ky));
        const int right = std::max(left + 1, int(std::ceil((frame.left() + frame.width()) * kx)));
        const int bottom = std::max(top + 1, int(std::ceil((frame.top() + frame.height()) * ky)));
        // A QRect built from two points includes both corners, hence the minus one.
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
};

// Null when the memory cannot be had, so callers test it before they paint.
QImage emptyCanvas(QSize wanted) {
    QImage canvas(wanted, QImage::Format_ARGB32_Premultiplied);
    if (!canvas.isNull()) canvas.fill(Qt::transparent);
    return canvas;
}

// ---- WebP: the first ANMF chunk is found by walking the RIFF chunks, and only that far is
// read; libwebp decodes the frame straight at its reduced size.

QImage webpFirstFrame(QIODevice& device, QSize canvasSize, QSize wanted) {
    // The chunks start after the 12 bytes of RIFF tag, size and WEBP tag. `end` stays -1 until a
    // frame chunk is found.
    qint64 at = 12, end = -1;
    const qint64 size = device.size();
    while (at + 8 <= size && at <= kFrameDataLimit) {
        if (!device.seek(at)) return {};
        const QByteArray chunk = device.read(8);
        if (chunk.size() != 8) return {};
        const qint64 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        // A chunk of odd length is followed by a pad byte: length 5 moves on by 8 + 5 + 1 = 14.
        // The 64-bit sum cannot overflow from a 32-bit length.
        const qint64 next = at + 8 + length + (length & 1);
        if (chunk.startsWith("ANMF")) {
            // A file cut inside the chunk is read as far as it goes; the demuxer's `complete` flag
            // then turns the frame down.
            end = std::min(next, size);
            break;
        }
        at = next;
    }
    if (end < 0 || end > kFrameDataLimit || !device.seek(0)) return {};
    const QByteArray data = device.read(end);
    if (data.size() != end) return {};

    WebPData bytes{reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size())};
    WebPDemuxState state;
    // The partial variant accepts data that stops before the length stated in the RIFF header, as
    // it does here after the first frame. The demuxer points into `data`, which has to outlive it.
    WebPDemuxer* demux = WebPDemuxPartial(&bytes, &state);
    if (!demux) return {};
    QImage result;
    WebPIterator frame;
    // Frames count from 1; asking for 0 would give the last one.
    if (WebPDemuxGetFrame(demux, 1, &frame) && frame.complete) {
        const Placement place{double(wanted.width()) / canvasSize.width(),
                              double(wanted.height()) / canvasSize.height()};
        const QRect target =
            place.on(QRect(frame.x_offset, frame.y_offset, frame.width, frame.height));
        QImage pixels(target.size(), QImage::Format_ARGB32_Premultiplied);
        WebPDecoderConfig config;
        if (!pixels.isNull() && WebPInitDecoderConfig(&config)) {
            config.options.use_scaling = 1;
            config.options.scaled_width = target.width();
            config.options.scaled_height = target.height();
            // ARGB32 is a native 32-bit value, so its bytes in memory are B, G, R, A on
            // little-endian machines and A, R, G, B on others. Both modes are the premultiplied
            // ones, to match the image's format.
            config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_bgrA : MODE_Argb;
            // libwebp writes straight into the QImage's memory, stride included, and does not free
            // it in WebPFreeDecBuffer.
            config.output.is_external_memory = 1;
            config.output.u.RGBA.rgba = pixels.bits();
            config.output.u.RGBA.stride = int(pixels.bytesPerLine());
            config.output.u.RGBA.size = size_t(pixels.sizeInBytes());
            if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) == VP8_STATUS_OK) {
                result = emptyCanvas(wanted);
                // The temporary painter ends with this statement, before the image is returned.
                if (!result.isNull()) QPainter(&result).drawImage(target.topLeft(), pixels);
            }
            WebPFreeDecBuffer(&config.output);
        }
    }
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return result;
}

// ---- GIF: the blocks up to the first image, then its LZW data decoded row by row into a
// RowReducer; an interlaced frame is gathered as colour indices (a byte a pixel) first.

class GifReader {
public:
    explicit GifReader(QIODevice& device) : m_device(device) {}

    // A short read counts as a failure, so callers never use a half-filled buffer.
    bool bytes(char* out, qint64 n) { return m_device.read(out, n) == n; }
    int byte() {
        char c;
        return bytes(&c, 1) ? uchar(c) : -1;
    }
    bool skipSubBlocks() {
        // The end of the file gives -1, which is not 0, so it enters the body and fails there
        // instead of passing for the empty closing block.
        for (int n = byte(); n != 0; n = byte())
            if (n < 0 || !m_device.seek(m_device.pos() + n)) return false;
        return true;
    }
    // The LZW data's sub-blocks, joined.
    bool subBlocks(QByteArray& out) {
        for (int n = byte(); n != 0; n = byte()) {
            // Tested before the block is read, so the joined data never grows past the limit.
            if (n < 0 || out.size() + n > kFrameDataLimit) return false;
            const QByteArray block = m_device.read(n);
            if (block.size() != n) return false;
            out += block;
        }
        return true;
    }

private:
    QIODevice& m_device;
};

// Calls `row(indices)` for each decoded row of `width` colour indices, at most `rows`; returns
// how many. Data that ends early, or breaks the rules of the code, ends the rows there.
template <typename Row>
int decodeLzw(const QByteArray& data, int minCodeSize, int width, int rows, Row&& row,
              const std::function<bool()>& stop) {
    if (minCodeSize < 1 || minCodeSize > 11) return 0;
    // Codes below `clear` stand for themselves. With a minimum size of 8, clear is 256, the end
    // code 257, the first table entry 258, and codes start 9 bits wide.
    const int clear = 1 << minCodeSize, endCode = clear + 1;
    // Each table entry is an earlier code plus one index. Following the prefixes yields a string
    // from its last index to its first, so `stack` turns it round.
    std::vector<quint16> prefix(4096);
    std::vector<uchar> suffix(4096), stack;
    stack.reserve(4097);
    for (int i = 0; i < clear; ++i)
        suffix[size_t(i)] = uchar(i);
    // `old` is the previous code, -1 right after a clear; `first` is the first index of the
    // previous string.
    int codeSize = minCodeSize + 1, next = clear + 2, old = -1, first = 0;
    std::vector<uchar> line(static_cast<size_t>(width));
    int filled = 0, done = 0;
    // A row is handed on once it is full, so a partial last row is dropped and not counted.
    auto put = [&](uchar index) {
        line[size_t(filled++)] = index;
        if (filled == width) {
            row(line.data());
            filled = 0;
            ++done;
        }
    };
    const auto* in = reinterpret_cast<const uchar*>(data.constData());
    const qint64 bitsTotal = qint64(data.size()) * 8;
    qint64 bit = 0;
    while (done < rows) {
        // Codes are packed from the lowest bit up and may straddle bytes. Too few bits left for a
        // whole code ends the decoding.
        if (bit + codeSize > bitsTotal) return done;
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit)
            code |= ((in[bit >> 3] >> (bit & 7)) & 1) << i;
        // The tables need no wiping: `next` marks which entries count, and later ones are
        // overwritten before use.
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == endCode) return done;
        if (old < 0) {
            if (code >= clear) return done;
            put(uchar(code));
            old = first = code;
            continue;
        }
        const int incoming = code;
        stack.clear();
        // A code equal to `next` names the entry about to be made: the previous string followed by
        // its own first index. With clear = 4, the codes 1 then 6 give index 1, then 1 1, and
        // entry 6 becomes that pair. Anything higher is broken data.
        if (code >= next) {
            if (code > next) return done;
            stack.push_back(uchar(first));
            code = old;
        }
        // Each entry's prefix is a smaller code than the entry itself, so this walk must end at a
        // plain index.
        while (code >= clear) {
            stack.push_back(suffix[size_t(code)]);
            code = prefix[size_t(code)];
        }
        first = code;
        stack.push_back(uchar(first));
        // One string can span several rows. The test on `done` keeps the callback from being
        // called more than `rows` times, which the interlaced caller relies on when it indexes
        // `order`.
        for (auto it = stack.rbegin(); it != stack.rend() && done < rows; ++it)
            put(*it);
        if (next < 4096) {
            prefix[size_t(next)] = quint16(old);
            suffix[size_t(next)] = uchar(first);
            // The width grows as soon as the next entry would not fit: at next = 8, codes go from
            // 3 to 4 bits. At 12 bits it stays, and a full table takes no more entries until a
            // clear.
            if (++next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        old = incoming;
        // Stopping is polled when a code ends exactly at a row's end and the row count is a
        // multiple of 64. The -1 tells it apart from data that ran out.
        if ((done & 63) == 0 && filled == 0 && stop && stop()) return -1;
    }
    return done;
}

using Palette = std::array<quint32, 256>;

bool readPalette(GifReader& in, int flags, Palette& palette) {
    // The low three bits give 2 to 256 entries: 0 gives 2, 7 gives 256, which fills the 768 bytes
    // below.
    const int entries = 2 << (flags & 7);
    std::array<char, 768> rgb;
    if (!in.bytes(rgb.data(), entries * 3)) return false;
    // Indices past a short table come out as opaque black instead of undefined colours.
    palette.fill(0xFF000000);
    for (int i = 0; i < entries; ++i)
        palette[size_t(i)] = qRgb(uchar(rgb[size_t(i * 3)]), uchar(rgb[size_t(i * 3 + 1)]),
                                  uchar(rgb[size_t(i * 3 + 2)]));
    return true;
}

QImage gifFirstFrame(QIODevice& device, QSize canvasSize, QSize wanted,
                     const std::function<bool()>& stop) {
    if (!device.seek(0)) return {};
    GifReader in(device);
    char screen[13];
    if (!in.bytes(screen, 13)) return {};
    Palette global{}, palette{};
    const int screenFlags = uchar(screen[10]);
    if ((screenFlags & 0x80) && !readPalette(in, screenFlags, global)) return {};
    int transparent = -1;
    for (;;) {
        const int block = in.byte();
        if (block == 0x21) {
            const int label = in.byte();
            if (label == 0xF9) { // graphic control: the first frame's transparent colour
                char gce[6];
                if (!in.bytes(gce, 6)) return {};
                // Of several control blocks before the image, the last one decides.
                transparent = (gce[1] & 1) ? uchar(gce[4]) : -1;
            } else if (label < 0 || !in.skipSubBlocks()) {
                return {};
            }
            continue;
        }
        if (block != 0x2C) return {}; // the end, or not a GIF, before any image
        break;
    }
    char descriptor[9];
    if (!in.bytes(descriptor, 9)) return {};
    const auto* d = reinterpret_cast<const uchar*>(descriptor);
    const QRect frame(d[0] | d[1] << 8, d[2] | d[3] << 8, d[4] | d[5] << 8, d[6] | d[7] << 8);
    const int flags = d[8];
    palette = global;
    if ((flags & 0x80) && !readPalette(in, flags, palette)) return {};
    // Done after the palette is chosen, as the index refers to whichever table is in use. Zero is
    // also the premultiplied form of full transparency.
    if (transparent >= 0) palette[size_t(transparent)] = 0;
    const int minCodeSize = in.byte();
    QByteArray data;
    if (minCodeSize < 0 || !in.subBlocks(data) || frame.isEmpty()) return {};

    const Placement place{double(wanted.width()) / canvasSize.width(),
                          double(wanted.height()) / canvasSize.height()};
    const QRect target = place.on(frame);
    // The reducer cannot enlarge, yet outward rounding can make the target larger than the frame:
    // at a scale of 0.9, a frame at left 1 and 1 wide gets columns 0 and 1. Painting into `target`
    // later stretches the difference.
    RowReducer reducer(frame.size(), target.size().boundedTo(frame.size()),
                       QImage::Format_ARGB32_Premultiplied);
    if (!reducer.isValid()) return {};
    std::vector<quint32> colours(size_t(frame.width()));
    auto add = [&](const uchar* indices) {
        for (int x = 0; x < frame.width(); ++x)
            colours[size_t(x)] = palette[indices[x]];
        reducer.addRow(colours.data());
    };
    const int w = frame.width(), h = frame.height();
    if (flags & 0x40) { // interlaced: rows come in four passes
        if (qint64(w) * h > kFrameDataLimit) return {};
        std::vector<uchar> indices(size_t(w) * size_t(h));
        std::vector<int> order;
        order.reserve(size_t(h));
        // For 8 rows the order is 0, 4, 2, 6, 1, 3, 5, 7. Decoded rows are put in their place
        // first because the reducer takes them from the top down.
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < h; y += step)
                order.push_back(y);
        // Rows the data never reaches then show as transparent; without a transparent index they
        // keep index 0.
        if (transparent >= 0) std::fill(indices.begin(), indices.end(), uchar(transparent));
        int n = 0;
        const int rows = decodeLzw(
            data, minCodeSize, w, h,
            [&](const uchar* row) {
                std::copy_n(row, w, indices.begin() + qint64(order[size_t(n++)]) * w);
            },
            stop);
        if (rows <= 0) return {};
        for (int y = 0; y < h; ++y)
            add(indices.data() + qint64(y) * w);
    } else {
        // A frame cut short is shown as far as it goes, as Qt's reader shows it.
        const int rows = decodeLzw(data, minCodeSize, w, h, add, stop);
        if (rows <= 0) return {};
        // Blank rows make up the full height, since the reducer writes an output row only when the
        // source rows under it are complete.
        std::fill(colours.begin(), colours.end(), 0u);
        for (int y = rows; y < h; ++y)
            reducer.addRow(colours.data());
    }
    QImage result = emptyCanvas(wanted);
    if (!result.isNull()) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, reducer.take());
    }
    return result;
}

} // namespace

// The guard on empty sizes also keeps the scale factors from dividing by zero. `wanted` is cut to
// the canvas, so the result is never larger than it.
QImage stillFirstFrame(QIODevice& device, QSize canvas, QSize wanted,
                       const std::function<bool()>& stop) {
    if (canvas.isEmpty() || wanted.isEmpty() || !device.seek(0)) return {};
    wanted = wanted.boundedTo(canvas);
    const QByteArray head = device.peek(16);
    if (head.startsWith("GIF8")) return gifFirstFrame(device, canvas, wanted, stop);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return webpFirstFrame(device, canvas, wanted);
    return {};
}

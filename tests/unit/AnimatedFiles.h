#pragma once
// Animated test pictures written by the tests themselves: a GIF89a encoder of our own (QImageWriter
// writes only single GIF frames) with real LZW compression, so that large animations stay small,
// animated WebP through libwebp's own animation encoder (link libwebpmux) and animated JPEG XL
// through libjxl's encoder.
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <jxl/encode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <map>
#include <vector>

namespace animated_files {

struct GifFrame {
    QImage image;     // the whole frame, at the animation's size; at most 256 colours in all
    int delayCs = 40; // hundredths of a second
};

namespace detail {

inline void put16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// LZW as GIF wants it: codes of 9 to 12 bits, least significant bit first, a clear code whenever
// the table is full, in sub-blocks of at most 255 bytes.
inline QByteArray lzw(const std::vector<uchar>& pixels) {
    constexpr int kClear = 256, kEnd = 257;
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0, codeSize = 9, next = kEnd + 1;
    std::vector<short> table(4096 * 256, -1); // (prefix, pixel) -> code
    auto putCode = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    putCode(kClear);
    int prefix = pixels.empty() ? 0 : pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        const short found = table[size_t(prefix) * 256 + size_t(k)];
        if (found >= 0) {
            prefix = found;
            continue;
        }
        putCode(prefix);
        // The decoder adds its entry one code later, so the width grows after this emission.
        if (next >= (1 << codeSize) && codeSize < 12) ++codeSize;
        if (next >= 4095) {
            putCode(kClear);
            std::fill(table.begin(), table.end(), short(-1));
            codeSize = 9;
            next = kEnd + 1;
        } else {
            table[size_t(prefix) * 256 + size_t(k)] = short(next++);
        }
        prefix = k;
    }
    putCode(prefix);
    if (next >= (1 << codeSize) && codeSize < 12) ++codeSize;
    putCode(kEnd);
    if (bitCount > 0) bytes.append(char(bits & 0xff));
    QByteArray blocks;
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, bytes.size() - at);
        blocks.append(char(n));
        blocks.append(bytes.constData() + at, n);
    }
    blocks.append('\0');
    return blocks;
}

} // namespace detail

// An animated GIF of `frames`; `loops` < 0 writes no loop extension (played once), 0 loops for
// ever, n repeats n times.
inline QByteArray gif(const std::vector<GifFrame>& frames, int loops) {
    if (frames.empty()) return {};
    const int w = frames[0].image.width(), h = frames[0].image.height();
    std::map<QRgb, int> palette;
    std::vector<std::vector<uchar>> indexed;
    for (const GifFrame& f : frames) {
        const QImage img = f.image.convertToFormat(QImage::Format_RGB32);
        std::vector<uchar> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = line[x] | 0xff000000u;
                auto it = palette.find(c);
                if (it == palette.end()) it = palette.emplace(c, int(palette.size()) & 0xff).first;
                px[size_t(y) * size_t(w) + size_t(x)] = uchar(it->second);
            }
        }
        indexed.push_back(std::move(px));
    }
    QByteArray out("GIF89a");
    detail::put16(out, w);
    detail::put16(out, h);
    out.append(char(0xf7)); // a global table of 256 colours
    out.append('\0');
    out.append('\0');
    QByteArray table(256 * 3, '\0');
    for (const auto& [rgb, index] : palette) {
        table[index * 3] = char(qRed(rgb));
        table[index * 3 + 1] = char(qGreen(rgb));
        table[index * 3 + 2] = char(qBlue(rgb));
    }
    out.append(table);
    if (loops >= 0) {
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
        detail::put16(out, loops);
        out.append('\0');
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        out.append("\x21\xf9\x04\x04", 4); // graphic control: keep the frame in place
        detail::put16(out, frames[i].delayCs);
        out.append("\0\0", 2);
        out.append('\x2c');
        detail::put16(out, 0);
        detail::put16(out, 0);
        detail::put16(out, w);
        detail::put16(out, h);
        out.append('\0');
        out.append('\x08'); // LZW minimum code size
        out.append(detail::lzw(indexed[i]));
    }
    out.append('\x3b');
    return out;
}

// An animated WebP (lossless) of `frames` with their delays in milliseconds; `loops` 0 plays
// for ever, n plays n times in all. Empty when the encoder fails.
inline QByteArray webp(const std::vector<QImage>& frames, const std::vector<int>& delaysMs,
                       int loops) {
    if (frames.empty() || delaysMs.size() != frames.size()) return {};
    const int w = frames[0].width(), h = frames[0].height();
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return {};
    options.anim_params.loop_count = loops;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
    if (!encoder) return {};
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    bool ok = true;
    int at = 0;
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        const QImage rgba = frames[i].convertToFormat(QImage::Format_RGBA8888);
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = w;
        picture.height = h;
        picture.use_argb = 1;
        ok = WebPPictureImportRGBA(&picture, rgba.constBits(), int(rgba.bytesPerLine())) &&
             WebPAnimEncoderAdd(encoder, &picture, at, &config);
        WebPPictureFree(&picture);
        at += delaysMs[i];
    }
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, at, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    QByteArray out =
        ok ? QByteArray(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size))
           : QByteArray();
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return out;
}

// An animated JPEG XL (lossless) of `frames` with their delays in milliseconds; `loops` 0 plays
// for ever, n plays n times in all. Empty when the encoder fails.
inline QByteArray jxl(const std::vector<QImage>& frames, const std::vector<int>& delaysMs,
                      int loops) {
    if (frames.empty() || delaysMs.size() != frames.size()) return {};
    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(frames[0].width());
    info.ysize = uint32_t(frames[0].height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_TRUE;
    info.have_animation = JXL_TRUE;
    info.animation.tps_numerator = 1000; // ticks of a millisecond
    info.animation.tps_denominator = 1;
    info.animation.num_loops = uint32_t(loops);
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    bool ok = JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS &&
              JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS;
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    ok = ok && JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS;
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        header.duration = uint32_t(delaysMs[i]);
        const QImage rgb = frames[i].convertToFormat(QImage::Format_RGB888);
        QByteArray pixels; // packed rows: the encoder takes no stride
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        ok = JxlEncoderSetFrameHeader(settings, &header) == JXL_ENC_SUCCESS &&
             JxlEncoderAddImageFrame(settings, &format, pixels.constData(),
                                     size_t(pixels.size())) == JXL_ENC_SUCCESS;
    }
    JxlEncoderCloseInput(encoder);
    std::vector<uint8_t> out(4096);
    uint8_t* next = out.data();
    size_t avail = out.size();
    JxlEncoderStatus status = JXL_ENC_NEED_MORE_OUTPUT;
    while (ok && status == JXL_ENC_NEED_MORE_OUTPUT) {
        status = JxlEncoderProcessOutput(encoder, &next, &avail);
        if (status == JXL_ENC_NEED_MORE_OUTPUT) {
            const size_t used = size_t(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            avail = out.size() - used;
        }
    }
    JxlEncoderDestroy(encoder);
    if (!ok || status != JXL_ENC_SUCCESS) return {};
    return QByteArray(reinterpret_cast<const char*>(out.data()), next - out.data());
}

// A frame of one plain colour, with a bar whose place tells frames of the same colour apart.
inline QImage plainFrame(int w, int h, QColor colour, int bar = -1) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    if (bar >= 0) {
        for (int y = 0; y < h; ++y)
            for (int x = bar; x < std::min(w, bar + std::max(1, w / 20)); ++x)
                img.setPixel(x, y, qRgb(255, 255, 255));
    }
    return img;
}

// A GIF on a `side`-square canvas whose first frame, red at the top half and blue below, is
// `first` large at the top left, interlaced or not; then `count` frames of one red pixel each,
// moving along the diagonal. A canvas of any size in a few hundred bytes (a large first frame
// compresses well).
inline QByteArray canvasGif(int side, QSize first, bool interlaced, int count) {
    QByteArray out("GIF89a");
    detail::put16(out, side);
    detail::put16(out, side);
    out.append(char(0xf7)).append('\0').append('\0');
    QByteArray table(256 * 3, '\0');
    table[3] = char(255); // colour 1: red
    table[8] = char(255); // colour 2: blue
    out.append(table);
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    auto frame = [&out](int x, int y, QSize size, bool interlace, const std::vector<uchar>& px) {
        out.append("\x21\xf9\x04\x04\x05\x00\x00\x00", 8); // 50 ms, kept in place
        out.append('\x2c');
        detail::put16(out, x);
        detail::put16(out, y);
        detail::put16(out, size.width());
        detail::put16(out, size.height());
        out.append(interlace ? '\x40' : '\0').append('\x08').append(detail::lzw(px));
    };
    // Rows in the order they are stored: interlaced, every eighth from 0, from 4, every fourth
    // from 2, every second from 1.
    std::vector<int> rows;
    for (const auto& [start, step] :
         interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                    : std::vector<std::pair<int, int>>{{0, 1}})
        for (int y = start; y < first.height(); y += step)
            rows.push_back(y);
    std::vector<uchar> px;
    px.reserve(size_t(first.width()) * size_t(first.height()));
    for (const int y : rows)
        px.insert(px.end(), size_t(first.width()), y < first.height() / 2 ? 1 : 2);
    frame(0, 0, first, interlaced, px);
    for (int i = 1; i <= count; ++i)
        frame(i, i, QSize(1, 1), false, {1});
    out.append('\x3b');
    return out;
}

// An animated WebP on a `side`-square canvas of `count` lossless one-pixel frames, blue then red
// by turns, at (2i, 2i): written by hand, since libwebp's encoder takes frames of the canvas's
// size.
inline QByteArray canvasWebp(int side, int count) {
    auto le = [](quint32 v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
        return b;
    };
    auto chunk = [&le](const char* tag, const QByteArray& data) {
        return QByteArray(tag, 4) + le(quint32(data.size()), 4) + data +
               (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    // One pixel of VP8L: five prefix codes of one symbol each, so the pixel takes no bits.
    auto pixel = [](QRgb argb) {
        QByteArray data(1, char(0x2f));
        quint64 bits = 0;
        int n = 0;
        auto put = [&](quint32 value, int count) {
            bits |= quint64(value) << n;
            n += count;
            while (n >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                n -= 8;
            }
        };
        put(0, 14), put(0, 14), put(1, 1), put(0, 3); // 1x1, alpha, version 0
        put(0, 3); // no transform, no colour cache, one group of codes
        for (const int symbol : {qGreen(argb), qRed(argb), qBlue(argb), qAlpha(argb)})
            put(1, 1), put(0, 1), put(1, 1), put(quint32(symbol), 8);
        put(1, 1), put(0, 1), put(0, 1), put(0, 1); // distances: one symbol, 0
        if (n) data.append(char(bits & 0xff));
        return data;
    };
    QByteArray body = chunk("VP8X", QByteArray("\x12\0\0\0", 4) + le(quint32(side - 1), 3) +
                                        le(quint32(side - 1), 3));
    body += chunk("ANIM", le(0, 4) + le(0, 2));
    for (int i = 0; i < count; ++i) {
        const QByteArray frame = le(quint32(i), 3) + le(quint32(i), 3) + le(0, 3) + le(0, 3) +
                                 le(50, 3) + QByteArray(1, '\0');
        body += chunk("ANMF", frame + chunk("VP8L", pixel(i % 2 ? 0xffff0000u : 0xff0000ffu)));
    }
    return "RIFF" + le(quint32(body.size() + 4), 4) + "WEBP" + body;
}

} // namespace animated_files

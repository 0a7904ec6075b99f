#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class QIODevice;
class LibRaw;

// Camera RAW files (DNG, CR2, CR3, NEF, ARW, RAF, ORF, RW2 and the other kinds LibRaw knows),
// read through a buffered stream over the open file, never read whole: the headers, the
// camera's embedded preview, or the sensor data demosaiced into sRGB. One instance per file,
// used on one thread; instances on different threads are independent.
class RawDecoder {
public:
    // Whether the file's first bytes (at least 16) may begin a RAW file: a TIFF passes, so
    // identify() still tells a camera's file from a plain TIFF. Files of other kinds never
    // reach LibRaw, which would take some of them for headerless sensor dumps by their size.
    static bool mayTake(const QByteArray& head);

    // `file` must outlive the decoder; `cancelled` is asked between reads and decoding steps.
    RawDecoder(QIODevice& file, std::function<bool()> cancelled);
    ~RawDecoder();
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;

    // Reads the headers only: true when LibRaw knows the file as a camera's.
    bool identify();
    // The size of the demosaiced picture along the sensor's axes, before the orientation.
    QSize fullSize() const;
    // The camera's orientation as an EXIF value (1..8): the viewer turns the picture, and the
    // preview, by it.
    int orientation() const;

    // The largest embedded preview, when it is at least half `wanted` on its longer side (a
    // smaller one would show blurred): a JPEG is decoded at `jpegSize(its full size)`, the
    // reduced size libjpeg makes directly. Not turned. Null when there is none that serves.
    QImage preview(QSize wanted, const std::function<QSize(QSize)>& jpegSize);
    // The sensor data demosaiced into sRGB (at half size when `half`: a quarter of the work),
    // not turned; null when it is broken, cancelled or over LibRaw's own memory limit.
    QImage demosaic(bool half);
    // Whether LibRaw gave up unpacking or demosaicing because it was cancelled.
    bool stopped() const { return m_stopped; }

private:
    class Stream;
    // LibRaw's processing after unpacking, on a thread of its own that is abandoned, keeping
    // LibRaw and the stream, once the picture is no longer wanted. False when it did not end
    // well or was abandoned.
    bool process();
    // The camera's preview, when it is a JPEG: its bytes as the file holds them (cut short
    // when the file is), read without LibRaw.
    QByteArray jpegPreview();

    std::function<bool()> m_cancelled; // first: the stream and LibRaw ask it
    std::shared_ptr<Stream> m_stream;
    std::shared_ptr<LibRaw> m_raw; // after the stream: it goes first
    bool m_identified = false;
    bool m_stopped = false;
};

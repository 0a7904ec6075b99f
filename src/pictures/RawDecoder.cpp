#include "pictures/RawDecoder.h"

#include "pictures/DecodeStop.h"

#include <QBuffer>
#include <QColorSpace>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <libraw/libraw.h>
#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// LibRaw reads through this: its headers in many small reads (a byte, a 16-bit value), so a
// block of the file is kept and served from memory; large reads go straight to the file. Once
// the decode is cancelled, the file ends here, and LibRaw stops at its next read.
class RawDecoder::Stream : public LibRaw_abstract_datastream {
public:
    Stream(QIODevice& file, const std::function<bool()>& cancelled)
        : m_file(file), m_cancelled(cancelled), m_size(qMax<qint64>(0, file.size())) {}

    QIODevice& file() { return m_file; }
    // From now on the file may be gone: it is never touched again, the stream has ended.
    void letGo() {
        const std::lock_guard lock(m_fileMutex);
        m_letGo = true;
    }
    int valid() override { return 1; }
    INT64 size() override { return m_size; }
    INT64 tell() override { return m_pos; }
    int eof() override { return m_pos >= m_size; }
    void* make_jas_stream() override { return nullptr; } // no JPEG 2000 (RED) support

    int seek(INT64 offset, int whence) override {
        const INT64 base = whence == SEEK_CUR ? m_pos : whence == SEEK_END ? m_size : 0;
        m_pos = std::clamp<INT64>(base + offset, 0, m_size);
        return 0;
    }

    int read(void* ptr, size_t size, size_t count) override {
        if (size == 0 || count == 0) return 0;
        const qint64 wanted = std::min<qint64>(
            qint64(std::min<size_t>(count, INT64_MAX / size)) * qint64(size), m_size - m_pos);
        qint64 done = 0;
        auto* out = static_cast<char*>(ptr);
        while (done < wanted) {
            if (wanted - done >= kBlock && !inBlock(m_pos)) { // a large read: not copied twice
                const qint64 got = direct(out + done, wanted - done);
                if (got <= 0) break;
                done += got;
                continue;
            }
            if (!inBlock(m_pos) && !fill()) break;
            const qint64 n = std::min(wanted - done, m_blockStart + m_block.size() - m_pos);
            std::memcpy(out + done, m_block.constData() + (m_pos - m_blockStart), size_t(n));
            done += n;
            m_pos += n;
        }
        return int(done / qint64(size));
    }

    int get_char() override {
        if (m_pos >= m_size || (!inBlock(m_pos) && !fill())) return -1;
        return static_cast<unsigned char>(m_block[m_pos++ - m_blockStart]);
    }

    char* gets(char* s, int sz) override {
        if (sz <= 0) return nullptr;
        int n = 0;
        while (n < sz - 1) {
            const int c = get_char();
            if (c < 0) break;
            s[n++] = char(c);
            if (c == '\n') break;
        }
        s[n] = '\0';
        return n > 0 ? s : nullptr;
    }

    // A number in text (a few formats keep some that way): read from a short window.
    int scanf_one(const char* fmt, void* val) override {
        char text[32] = {};
        const INT64 start = m_pos;
        const int got = read(text, 1, sizeof text - 1);
        m_pos = start;
        if (got <= 0) return -1;
        const int result = std::sscanf(text, fmt, val);
        // Past the number and the character that ended it, as a file stream would be.
        int at = 0;
        while (at < got && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
            ++at;
        while (at < got && text[at] && text[at] != ' ' && text[at] != '\t' && text[at] != '\n')
            ++at;
        m_pos = start + at;
        return result;
    }

private:
    static constexpr qint64 kBlock = 64 * 1024;

    bool inBlock(qint64 pos) const {
        return pos >= m_blockStart && pos < m_blockStart + m_block.size();
    }
    bool fill() {
        const std::lock_guard lock(m_fileMutex);
        if (m_letGo || (m_cancelled && m_cancelled())) return false;
        if (!m_file.seek(m_pos)) return false;
        m_block = m_file.read(kBlock);
        m_blockStart = m_pos;
        return !m_block.isEmpty();
    }
    qint64 direct(char* out, qint64 count) {
        const std::lock_guard lock(m_fileMutex);
        if (m_letGo || (m_cancelled && m_cancelled()) || !m_file.seek(m_pos)) return -1;
        const qint64 got = m_file.read(out, count);
        if (got > 0) m_pos += got;
        return got;
    }

    QIODevice& m_file;
    const std::function<bool()>& m_cancelled;
    const qint64 m_size;
    qint64 m_pos = 0;
    QByteArray m_block;
    qint64 m_blockStart = 0;
    std::mutex m_fileMutex; // a read under way finishes before the file is let go
    bool m_letGo = false;
};

namespace {

// LibRaw's flip (bit 2 swaps the axes, bit 1 turns upside down, bit 0 mirrors) as the EXIF
// orientation that asks for the same turn.
int exifOrientationOf(int flip) {
    static constexpr int kByFlip[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return kByFlip[flip & 7];
}

// Called by LibRaw between the steps of its processing: non-zero stops it.
int stopWhenCancelled(void* data, LibRaw_progress, int, int) {
    const auto* cancelled = static_cast<const std::function<bool()>*>(data);
    return *cancelled && (*cancelled)() ? 1 : 0;
}

// LibRaw 0.20 (Debian 12) loops without end, writing past its tables, on a TIFF directory whose
// CFA pattern (tag 33422, or Kodak's 64777) has 36 entries while no 6x6 pattern was declared:
// such a file would end the viewer. The directories its TIFF parser reads (the IFD chain, the
// sub-IFDs, Fuji's and Panasonic's own) are walked first, with bounded reads, and a file
// holding such a pattern is not handed to it.
class CfaTrap {
public:
    explicit CfaTrap(QIODevice& file) : m_file(file), m_size(file.size()) {}

    bool found() {
        const QByteArray head = read(0, 8);
        if (head.size() < 8 || (!head.startsWith("II") && !head.startsWith("MM"))) return false;
        m_little = head.startsWith("II");
        quint32 next = u32(head, 4);
        for (int i = 0; i < 16 && next != 0 && !m_trapped; ++i)
            next = ifd(next, 0);
        return m_trapped;
    }

private:
    static constexpr int kMaxIfds = 64;

    // The next IFD's offset (0 at the end of the chain).
    quint32 ifd(quint32 at, int depth) {
        if (++m_visited > kMaxIfds || depth > 4) return 0;
        const int count = u16(read(at, 2), 0);
        if (count <= 0 || count > 512) return 0;
        const QByteArray entries = read(qint64(at) + 2, qint64(count) * 12 + 4);
        bool sixBySix = false;
        for (int e = 0; e < count && 12 * (e + 1) <= entries.size(); ++e) {
            const int tag = u16(entries, 12 * e);
            const quint32 n = u32(entries, 12 * e + 4), value = u32(entries, 12 * e + 8);
            if (tag == 33421 && n == 2)
                sixBySix = u16(entries, 12 * e + 8) == 6 && u16(entries, 12 * e + 10) == 6;
            if ((tag == 33422 || tag == 64777) && n == 36 && !sixBySix) m_trapped = true;
            if (tag == 330) { // sub-IFDs: one offset in place, more at an offset
                for (quint32 k = 0; k < std::min<quint32>(n, 8) && !m_trapped; ++k)
                    ifd(n == 1 ? value : u32(read(value + 4 * k, 4), 0), depth + 1);
            }
            if (tag == 0xF000 || tag == 0x0120) ifd(value, depth + 1);
        }
        return entries.size() >= 12 * count + 4 ? u32(entries, 12 * count) : 0;
    }

    QByteArray read(qint64 at, qint64 count) {
        if (at < 0 || at >= m_size || !m_file.seek(at)) return {};
        return m_file.read(std::min(count, m_size - at));
    }
    int u16(const QByteArray& b, int at) const {
        if (at + 2 > b.size()) return 0;
        const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
        return m_little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    }
    quint32 u32(const QByteArray& b, int at) const {
        if (at + 4 > b.size()) return 0;
        const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
        return m_little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    }

    QIODevice& m_file;
    const qint64 m_size;
    bool m_little = true;
    bool m_trapped = false;
    int m_visited = 0;
};

// LibRaw looks at its own cancel flag inside its long loops (rows, tiles), where the progress
// handler is not called: while it unpacks and demosaics, this sets the flag as soon as the
// decode is no longer wanted, so that a picture passed or a quit stops it within moments.
class CancelWatch {
public:
    CancelWatch(LibRaw& raw, const std::function<bool()>& cancelled) {
        if (!cancelled) return;
        m_thread = std::thread([this, &raw, &cancelled] {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                if (cancelled()) raw.setCancelFlag();
                m_wake.wait_for(lock, std::chrono::milliseconds(10));
            }
        });
    }
    ~CancelWatch() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// LibRaw's processing steps over every pixel (copying, scaling, converting colours) without
// looking at its cancel flag: at 121 megapixels each takes seconds on a busy machine. So it runs
// on a thread of its own while the caller waits; a caller that no longer wants the picture goes
// at once (a quit is never held back by it), and the thread ends by itself at LibRaw's next look
// at the flag, freeing what LibRaw holds.
struct Processing {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = LIBRAW_UNSPECIFIED_ERROR;
    std::atomic<bool> abandoned{false};
};

int stopWhenAbandoned(void* data, LibRaw_progress, int, int) {
    return static_cast<const Processing*>(data)->abandoned.load() || allDecodesStopped() ? 1 : 0;
}

// LibRaw, telling where in the file the preview it chose lies (kept among its own data).
class PlacedRaw : public LibRaw {
public:
    using LibRaw::LibRaw;
    qint64 previewOffset() const { return libraw_internal_data.internal_data.toffset; }
};

bool serves(QSize preview, QSize wanted) {
    const int longer = std::max(preview.width(), preview.height());
    return preview.isValid() && 2 * longer >= std::max(wanted.width(), wanted.height());
}

// LibRaw's 8-bit RGB (or grey) rows, tightly packed, as a picture of our own.
QImage fromProcessed(const libraw_processed_image_t& p) {
    if (p.type != LIBRAW_IMAGE_BITMAP || p.bits != 8 || (p.colors != 3 && p.colors != 1)) return {};
    const qsizetype stride = qsizetype(p.width) * p.colors;
    if (p.width == 0 || p.height == 0 || qsizetype(p.data_size) < stride * p.height) return {};
    const QImage::Format format = p.colors == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8;
    const QImage view(p.data, p.width, p.height, stride, format);
    return view.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool RawDecoder::mayTake(const QByteArray& head) {
    if (head.size() < 16) return false;
    static const char* const kMarks[] = {
        "II\x2A\x00",                 // TIFF-based: DNG, CR2, NEF, ARW, PEF, SRW, 3FR, ERF, MEF ...
        "MM\x00\x2A",                 //
        "IIRO",       "IIRS", "MMOR", // Olympus ORF
        "IIU\x00",                    // Panasonic RW2, RAW
        "FUJIFILM",                   // Fuji RAF
        "\x00MRM",                    // Minolta MRW
        "FOVb",                       // Sigma X3F
    };
    static const int kLengths[] = {4, 4, 4, 4, 4, 4, 8, 4, 4};
    for (size_t i = 0; i < std::size(kMarks); ++i)
        if (head.startsWith(QByteArray(kMarks[i], kLengths[i]))) return true;
    // Canon CRW (a heap after a short header) and CR3 (an ISO media file of brand "crx ").
    if (head.mid(6, 8) == "HEAPCCDR") return true;
    return head.mid(4, 8) == "ftypcrx ";
}

RawDecoder::RawDecoder(QIODevice& file, std::function<bool()> cancelled)
    : m_cancelled(std::move(cancelled)) {
    m_stream = std::make_shared<Stream>(file, m_cancelled);
    // Quiet: a broken file is simply not shown, nothing is printed.
    m_raw = std::make_shared<PlacedRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                        LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    m_raw->set_progress_handler(&stopWhenCancelled, &m_cancelled);
}

RawDecoder::~RawDecoder() = default;

bool RawDecoder::identify() {
    if (CfaTrap(m_stream->file()).found()) return false;
    m_identified = m_raw->open_datastream(m_stream.get()) == LIBRAW_SUCCESS &&
                   m_raw->imgdata.sizes.width > 0 && m_raw->imgdata.sizes.height > 0 &&
                   !(m_cancelled && m_cancelled());
    return m_identified;
}

QSize RawDecoder::fullSize() const {
    if (!m_identified) return {};
    const libraw_image_sizes_t& s = m_raw->imgdata.sizes;
    // Pixels that are not square are stretched to square ones, as LibRaw's own output is.
    QSize size(s.width, s.height);
    if (s.pixel_aspect < 0.995 && s.pixel_aspect > 0)
        size.setHeight(int(s.height / s.pixel_aspect + 0.5));
    else if (s.pixel_aspect > 1.005)
        size.setWidth(int(s.width * s.pixel_aspect + 0.5));
    return size;
}

int RawDecoder::orientation() const {
    return m_identified ? exifOrientationOf(m_raw->imgdata.sizes.flip) : 0;
}

QImage RawDecoder::preview(QSize wanted, const std::function<QSize(QSize)>& jpegSize) {
    // Its kind is known only once unpacked; its length and mostly its size before.
    const libraw_thumbnail_t& t = m_raw->imgdata.thumbnail;
    if (!m_identified || t.tlength == 0) return {};
    // Its size is often known from the headers: a preview too small is not even read.
    if (t.twidth > 0 && t.theight > 0 && !serves(QSize(t.twidth, t.theight), wanted)) return {};
    // A JPEG preview is read here: LibRaw's own look into it prints libjpeg's warnings (a
    // preview cut short) on standard error.
    QByteArray jpeg = jpegPreview();
    if (jpeg.isEmpty()) {
        if (m_raw->unpack_thumb() != LIBRAW_SUCCESS) return {};
        if (t.tformat == LIBRAW_THUMBNAIL_JPEG)
            jpeg = QByteArray::fromRawData(t.thumb, qsizetype(t.tlength));
    }
    if (!jpeg.isEmpty()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoDetectImageFormat(false); // only the JPEG reader is asked
        reader.setAutoTransform(false);         // turned by the RAW's orientation, once
        const QSize full = reader.size();
        if (!serves(full, wanted)) return {};
        reader.setScaledSize(jpegSize(full));
        QImage image;
        if (!reader.read(&image)) return {};
        return image;
    }
    if (t.tformat != LIBRAW_THUMBNAIL_BITMAP) return {};
    int error = 0;
    libraw_processed_image_t* p = m_raw->dcraw_make_mem_thumb(&error);
    if (!p) return {};
    QImage image = fromProcessed(*p);
    LibRaw::dcraw_clear_mem(p);
    return serves(image.size(), wanted) ? image : QImage();
}

QImage RawDecoder::demosaic(bool half) {
    if (!m_identified) return {};
    libraw_output_params_t& o = m_raw->imgdata.params;
    o.half_size = half ? 1 : 0;
    o.user_flip = 0;     // the viewer turns it
    o.use_camera_wb = 1; // the white balance the photographer shot with
    o.output_color = 1;  // sRGB primaries ...
    o.gamm[0] = 1 / 2.4; // ... and sRGB's tone curve
    o.gamm[1] = 12.92;
    o.output_bps = 8;
    // One thread each: the read-ahead workers already keep the cores busy, and threads started
    // inside LibRaw would be invisible to the thread check.
    omp_set_num_threads(1);
    {
        const CancelWatch watch(*m_raw, m_cancelled);
        const int done = m_raw->unpack();
        m_stopped = done == LIBRAW_CANCELLED_BY_CALLBACK;
        if (done != LIBRAW_SUCCESS || (m_cancelled && m_cancelled())) return {};
    }
    if (!process()) return {};
    int error = 0;
    libraw_processed_image_t* p = m_raw->dcraw_make_mem_image(&error);
    if (!p) return {};
    QImage image = fromProcessed(*p);
    LibRaw::dcraw_clear_mem(p);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

bool RawDecoder::process() {
    auto state = std::make_shared<Processing>();
    m_raw->set_progress_handler(&stopWhenAbandoned, state.get());
    startAbandonableWork();
    std::thread([raw = m_raw, stream = m_stream, state] {
        pthread_setname_np(pthread_self(), "lumora-raw");
        omp_set_num_threads(1); // as on the decoding threads
        const int result = raw->dcraw_process();
        {
            const std::lock_guard lock(state->mutex);
            state->result = result;
            state->done = true;
            state->finished.notify_all();
        }
        endAbandonableWork();
    }).detach();
    std::unique_lock lock(state->mutex);
    while (!state->finished.wait_for(lock, std::chrono::milliseconds(10),
                                     [&state] { return state->done; })) {
        if (!(m_cancelled && m_cancelled())) continue;
        // Passed or quitting: the thread keeps LibRaw and the stream, which no longer reads
        // the file (it goes with the caller); this decoder no longer touches either.
        state->abandoned = true;
        m_raw->setCancelFlag();
        m_stream->letGo();
        m_stopped = true;
        return false;
    }
    m_raw->set_progress_handler(&stopWhenCancelled, &m_cancelled);
    m_stopped = state->result == LIBRAW_CANCELLED_BY_CALLBACK;
    return state->result == LIBRAW_SUCCESS && !(m_cancelled && m_cancelled());
}

QByteArray RawDecoder::jpegPreview() {
    const qint64 at = static_cast<const PlacedRaw&>(*m_raw).previewOffset();
    const qint64 length = qint64(m_raw->imgdata.thumbnail.tlength);
    QIODevice& file = m_stream->file();
    if (at <= 0 || length < 4 || at >= file.size() || !file.seek(at)) return {};
    if (file.peek(3) != QByteArray("\xff\xd8\xff", 3)) return {};
    // Never more than the file holds, nor more than LibRaw itself would take.
    return file.read(std::min({length, file.size() - at, qint64(256) * 1024 * 1024}));
}

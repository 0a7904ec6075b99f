#include "pictures/AnimationFrames.h"

#include "pictures/CancellableFile.h"
#include "pictures/ColourProfile.h"
#include "pictures/DecodeSteps.h"
#include "pictures/FrameSource.h"
#include "pictures/JxlFrames.h"
#include "pictures/LibraryMessages.h"
#include "pictures/WorkerThreads.h"
#include "platform/files/RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

#include <unistd.h>

namespace {

bool readBytes(QIODevice& device, char* into, qint64 n) {
    return device.read(into, n) == n;
}

// Reads a file byte by byte through pieces of it: a GIF's data comes in blocks of at most 255
// bytes, and a seek per block would cost a system call each.
class ByteWalk {
public:
    explicit ByteWalk(QIODevice& device) : m_device(device) {}

    // The byte at the walk's place, which then moves on; -1 past the end.
    int next() {
        if (m_at < m_start || m_at >= m_start + m_piece.size()) {
            if (!m_device.seek(m_at)) return -1;
            m_start = m_at;
            m_piece = m_device.read(kPiece);
            if (m_piece.isEmpty()) return -1;
        }
        return uchar(m_piece[m_at++ - m_start]);
    }
    void skip(qint64 n) { m_at += n; }

private:
    static constexpr qint64 kPiece = 64 * 1024;
    QIODevice& m_device;
    QByteArray m_piece;
    qint64 m_start = 0;
    qint64 m_at = 0;
};

// Skips a run of GIF sub-blocks up to its empty block.
bool skipSubBlocks(ByteWalk& walk) {
    for (;;) {
        const int length = walk.next();
        if (length <= 0) return length == 0;
        walk.skip(length);
    }
}

bool gifHasSecondFrame(QIODevice& device) {
    ByteWalk walk(device);
    const auto tableBytes = [](int packed) { return packed & 0x80 ? 3 * (2 << (packed & 7)) : 0; };
    walk.skip(10);
    const int screen = walk.next();
    if (screen < 0) return false;
    walk.skip(2 + tableBytes(screen));
    int frames = 0;
    for (;;) {
        const int kind = walk.next();
        if (kind == 0x2c) {
            if (++frames == 2) return true;
            walk.skip(8);
            const int packed = walk.next();
            if (packed < 0) return false;
            // The local colour table, then the LZW code size byte before the data.
            walk.skip(tableBytes(packed) + 1);
            if (!skipSubBlocks(walk)) return false;
        } else if (kind == 0x21) {
            if (walk.next() < 0 || !skipSubBlocks(walk)) return false;
        } else {
            return false; // the trailer, the end, or bytes that are no block
        }
    }
}

bool webpHasSecondFrame(QIODevice& device) {
    char head[12];
    if (!device.seek(0) || !readBytes(device, head, 12)) return false;
    int frames = 0;
    for (qint64 at = 12;;) {
        char chunk[8];
        if (!device.seek(at) || !readBytes(device, chunk, 8)) return false;
        const auto* b = reinterpret_cast<const uchar*>(chunk + 4);
        const qint64 size =
            qint64(b[0]) | qint64(b[1]) << 8 | qint64(b[2]) << 16 | qint64(b[3]) << 24;
        if (QByteArray(chunk, 4) == "ANMF" && ++frames == 2) return true;
        at += 8 + size + (size & 1);
    }
}

} // namespace

bool isAnimation(QIODevice& device) {
    if (!device.seek(0)) return false;
    const QByteArray head = device.peek(16);
    if (head.startsWith("GIF8")) return gifHasSecondFrame(device);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return webpHasSecondFrame(device);
    if (JxlFrames::takes(head)) return JxlFrames::hasSecondFrame(device);
    return false;
}

bool playsAt(QSize fullSize) {
    return qint64(fullSize.width()) * fullSize.height() * 4 <= kAnimationCanvasBudget;
}

// GIF and WebP through Qt's readers, which compose each frame onto the ones before.
class QtFrames : public FrameSource {
public:
    explicit QtFrames(QIODevice& file) : m_file(file) { restart(); }

    bool read(QImage& frame, int& delayMs) override {
        if (!m_reader->read(&frame)) return false;
        delayMs = m_reader->nextImageDelay();
        m_repeats = m_reader->loopCount();
        return true;
    }
    bool restart() override {
        m_file.seek(0);
        m_reader = std::make_unique<QImageReader>(&m_file);
        m_reader->setAutoTransform(false);
        return m_reader->canRead();
    }
    int repeats() const override { return m_repeats; }

private:
    QIODevice& m_file;
    std::unique_ptr<QImageReader> m_reader;
    int m_repeats = 0;
};

struct AnimationFrames::Shared {
    std::filesystem::path path;
    QSize fullSize, pixelSize;
    size_t ahead = 2;
    int skip = 0; // frames still to be read past unseen (the worker's)
    std::atomic<bool> cancelled{false};

    // Decoding, on the worker only.
    std::mutex decoding;
    int fd = -1;
    QFile file;
    std::unique_ptr<CancellableFile> device;
    std::unique_ptr<FrameSource> source;
    int repeatsLeft = 0; // passes after this one; -1 for ever
    int pass = 0;
    int frameInPass = 0;

    // Handed over under the lock.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Frame> ready;
    bool ended = false;
    bool busy = false; // a fill is queued or running

    ~Shared() {
        source.reset();
        device.reset();
        file.close();
        if (fd >= 0) ::close(fd);
    }

    bool open() {
        fd = openRegularFile(path);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return false;
        device = std::make_unique<CancellableFile>(file, &cancelled);
        limitToStatedLength(*device);
        device->seek(0);
        if (JxlFrames::takes(device->peek(16)))
            source = std::make_unique<JxlFrames>(*device);
        else
            source = std::make_unique<QtFrames>(*device);
        return true;
    }

    // The next frame in showing order, or nothing once the passes are over.
    std::optional<Frame> decodeOne() {
        for (; skip > 0; --skip)
            if (!readOne()) return std::nullopt;
        return readOne(true);
    }

    // With `keep`, the frame as shown; else read only, for the place in the file.
    std::optional<Frame> readOne(bool keep = false) {
        routeLibraryMessages();
        const LibraryMessageScope messages(path);
        if (!source && !open()) return std::nullopt;
        QImage image;
        int delay = 0;
        if (!source->read(image, delay)) {
            // A pass of fewer than two frames is no animation: the frame on screen stays.
            if (cancelled || frameInPass < 2 || repeatsLeft == 0) return std::nullopt;
            if (repeatsLeft > 0) --repeatsLeft;
            ++pass;
            frameInPass = 0;
            if (!source->restart() || !source->read(image, delay)) return std::nullopt;
        }
        if (pass == 0 && frameInPass == 0) repeatsLeft = source->repeats();
        Frame frame;
        frame.delayMs = shownDelay(delay);
        const bool onScreen = pass == 0 && frameInPass == 0;
        frame.index = frameInPass++;
        if (onScreen || !keep) return frame;
        if (image.size() != fullSize) return std::nullopt; // the file was replaced meanwhile
        convertToSrgb(image);
        if (pixelSize.isValid() && pixelSize != image.size() &&
            pixelSize.width() <= image.width() && pixelSize.height() <= image.height())
            image = reduceSmoothly(std::move(image), pixelSize);
        frame.picture = std::make_shared<Picture>(std::move(image), fullSize);
        return frame;
    }
};

AnimationFrames::AnimationFrames(std::filesystem::path path, QSize fullSize, QSize pixelSize,
                                 WorkerThreads& worker, int ahead, int skip)
    : m_shared(std::make_shared<Shared>()), m_worker(worker) {
    m_shared->skip = std::max(0, skip);
    m_shared->path = std::move(path);
    m_shared->fullSize = fullSize;
    m_shared->pixelSize = pixelSize;
    m_shared->ahead = size_t(std::max(1, ahead));
    m_shared->busy = true;
    startFill();
}

AnimationFrames::~AnimationFrames() {
    m_shared->cancelled = true;
}

// On the worker: decodes until enough frames wait, the passes are over or nobody wants them.
void AnimationFrames::fill(const std::shared_ptr<Shared>& s) {
    std::lock_guard decoding(s->decoding);
    for (;;) {
        {
            std::lock_guard lock(s->mutex);
            if (s->cancelled || s->ended || s->ready.size() >= s->ahead) {
                s->busy = false;
                s->changed.notify_all();
                return;
            }
        }
        std::optional<Frame> frame;
        // Memory that cannot be had ends the animation, never the viewer.
        try {
            frame = s->decodeOne();
        } catch (const std::bad_alloc&) {
            frame.reset();
        }
        std::lock_guard lock(s->mutex);
        if (frame)
            s->ready.push_back(std::move(*frame));
        else
            s->ended = true;
        s->changed.notify_all();
    }
}

// The caller has marked the shared state busy.
void AnimationFrames::startFill() {
    std::shared_ptr<Shared> shared = m_shared;
    m_worker.start([shared] { fill(shared); });
}

std::optional<AnimationFrames::Frame> AnimationFrames::takeNext() {
    std::optional<Frame> frame;
    bool refill = false;
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->ready.empty()) {
            frame = std::move(m_shared->ready.front());
            m_shared->ready.pop_front();
        }
        refill = !m_shared->busy && !m_shared->ended;
        if (refill) m_shared->busy = true;
    }
    if (refill) startFill();
    return frame;
}

bool AnimationFrames::ended() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->ended && m_shared->ready.empty();
}

void AnimationFrames::waitForNext() const {
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return !m_shared->ready.empty() || m_shared->ended; });
}

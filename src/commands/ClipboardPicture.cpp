/*
 * Decodes and turns a picture on a worker thread while the clipboard object can already be asked
 * for it. The constructor queues the job, finish publishes the result under the mutex, and
 * retrieveData blocks until then. The destructor only raises a flag, which the job checks before
 * decoding, hands to the decoder and checks again at the end.
 */
#include "commands/ClipboardPicture.h"

#include "pictures/DecodeStop.h"
#include "pictures/WorkerThreads.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

namespace {

const QString kImageFormat = QStringLiteral("application/x-qt-image");

// One thread for every copy: a new copy stops the one before, which then ends at once.
WorkerThreads& copyWorker() {
    static WorkerThreads worker(1);
    return worker;
}

} // namespace

// Owned jointly by the object and its job, so the job can end after the object is deleted.
// cancelled is atomic because it is read without the mutex; finished and image need the mutex.
struct ClipboardPicture::Shared {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QImage image; // null: not a picture after all, or stopped

    void finish(QImage result) {
        {
            std::lock_guard lock(mutex);
            image = std::move(result);
            finished = true;
        }
        done.notify_all();
    }
};

ClipboardPicture::ClipboardPicture(const std::filesystem::path& file, const DecodeRules& rules,
                                   Turn turn)
    : m_shared(std::make_shared<Shared>()) {
    std::shared_ptr<Shared> shared = m_shared;
    copyWorker().start([shared, file, rules, turn = std::move(turn)] {
        QImage result;
        // Memory that cannot be had means nothing to paste, never the end of the viewer.
        try {
            if (!shared->cancelled) {
                const DecodedPicture d = decodePicture(file, rules, false, &shared->cancelled);
                if (d.picture && !d.cancelled) {
                    const QImage pixels = d.picture->image();
                    result = turn(pixels, d.facts.orientation);
                }
            }
        } catch (const std::bad_alloc&) {
            result = QImage();
        }
        if (shared->cancelled) result = QImage();
        // Runs after a cancel or a failed allocation too; otherwise a waiting retrieveData would
        // not wake.
        shared->finish(std::move(result));
    });
}

ClipboardPicture::~ClipboardPicture() {
    m_shared->cancelled = true;
}

bool ClipboardPicture::ready() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->finished;
}

QStringList ClipboardPicture::formats() const {
    QStringList list = QMimeData::formats();
    bool failed = false;
    {
        std::lock_guard lock(m_shared->mutex);
        // Until the job ends the image format is offered in advance; after a null result only the
        // base formats, such as the URLs, remain.
        failed = m_shared->finished && m_shared->image.isNull();
    }
    if (!failed) list.prepend(kImageFormat);
    return list;
}

bool ClipboardPicture::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant ClipboardPicture::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != kImageFormat) return QMimeData::retrieveData(mimeType, type);
    // Quitting: nothing more is made for anyone.
    if (allDecodesStopped()) return {};
    std::unique_lock lock(m_shared->mutex);
    // The predicate covers a job that finished before the wait began, and spurious wake-ups.
    m_shared->done.wait(lock, [this] { return m_shared->finished; });
    if (m_shared->image.isNull()) return {};
    return m_shared->image;
}

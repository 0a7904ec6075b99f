#include "pictures/PictureLoader.h"

#include "pictures/DecodeStop.h"
#include "pictures/RegionDecoder.h"
#include "pictures/TileCache.h"

#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {
enum JobState { Queued, Running, Done, Dropped };

constexpr auto kQuitLook = std::chrono::milliseconds(10);

DecodedPicture givenUp() {
    DecodedPicture d;
    d.cancelled = true;
    return d;
}

// A decode the viewer waits for runs on a thread of its own, so that a quit never waits for it:
// some library steps look at no stop (Qt's GIF reader composing a huge canvas, a scaling), and
// such a decode is left to end by itself while the program quits.
DecodedPicture decodeGivingWayToQuit(const std::filesystem::path& path, const DecodeRules& rules) {
    struct Awaited {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        DecodedPicture result;
    };
    if (allDecodesStopped()) return givenUp();
    auto state = std::make_shared<Awaited>();
    startAbandonableWork();
    std::thread([state, path, rules] {
        pthread_setname_np(pthread_self(), "lumora-decode");
        DecodedPicture d = decodePicture(path, rules);
        {
            const std::lock_guard lock(state->mutex);
            state->result = std::move(d);
            state->done = true;
        }
        state->finished.notify_all();
        endAbandonableWork();
    }).detach();
    std::unique_lock lock(state->mutex);
    while (!state->finished.wait_for(lock, kQuitLook, [&state] { return state->done; }))
        if (allDecodesStopped()) return givenUp();
    return std::move(state->result);
}
} // namespace

struct PictureLoader::Job {
    std::filesystem::path path;
    DecodeRules rules;
    std::atomic<int> state{Queued};
    std::atomic<bool> cancelled{false}; // running, but no longer wanted
    std::mutex mutex;
    std::condition_variable finished;

    void finish() {
        {
            std::lock_guard lock(mutex);
            state = Done;
        }
        finished.notify_all();
    }
    // False when a quit came first: the decode is not waited for.
    bool waitUntilDone() {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, kQuitLook, [this] { return state.load() == Done; }))
            if (allDecodesStopped()) return false;
        return true;
    }
};

// On a worker thread: decodes the job's picture into the cache, unless it was moved past.
void PictureLoader::decodeAhead(Job& job) {
    int expected = Queued;
    if (!job.state.compare_exchange_strong(expected, Running)) return;
    bool known = false;
    if (const auto id = FileIdentity::of(job.path)) fromCache(*id, job.rules, known);
    if (!known && !job.cancelled) {
        const auto start = std::chrono::steady_clock::now();
        const DecodedPicture d = decodePicture(job.path, job.rules, false, &job.cancelled);
        ++m_decodes;
        if (!d.cancelled) keep(d);
        if (!d.cancelled && !d.overBudget) {
            const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
            // Smoothed, so that one odd picture does not throw the estimate.
            const int before = m_typicalDecodeMs.load(std::memory_order_relaxed);
            m_typicalDecodeMs.store(before == 0 ? ms : (3 * before + ms) / 4,
                                    std::memory_order_relaxed);
        }
    }
    job.finish();
}

PictureLoader::PictureLoader(qint64 cacheBudget, int threads)
    : m_cache(cacheBudget), m_workers(threads) {}

PictureLoader::~PictureLoader() {
    cancelReadAhead();
    m_workers.waitForDone();
}

PictureLoader::Result PictureLoader::fromCache(const FileIdentity& id, const DecodeRules& rules,
                                               bool& known) {
    known = false;
    const std::optional<PictureFacts> facts = m_cache.facts(id);
    if (!facts) return {};
    if (!facts->isPicture) {
        known = true; // known not to be a picture
        return {};
    }
    PicturePtr picture = m_cache.find(id, plannedPixelSize(rules, *facts));
    if (!picture) return {};
    known = true;
    return {std::move(picture), facts->orientation, facts->animated};
}

struct PictureLoader::TileJob {
    PicturePtr picture;
    std::vector<QPoint> tiles;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
};

void PictureLoader::keep(const DecodedPicture& d) {
    if (!d.id) return;
    // A picture shown by its parts starts from the largest reduced view already kept of it
    // (drawn where its tiles are still missing), if there is one.
    if (d.picture && d.picture->tiles() && d.picture->image().isNull())
        if (const PicturePtr view = m_cache.largestOf(*d.id)) d.picture->image() = view->image();
    m_cache.putFacts(*d.id, d.facts);
    if (d.picture) m_cache.put(*d.id, d.pixelSize, d.picture);
}

PictureLoader::Result PictureLoader::decodeNow(const std::filesystem::path& path,
                                               const DecodeRules& rules) {
    const DecodedPicture d = decodeGivingWayToQuit(path, rules);
    if (d.cancelled) return {};
    ++m_decodes;
    keep(d);
    return {d.picture, d.facts.orientation, d.facts.animated};
}

PictureLoader::Result PictureLoader::load(const std::filesystem::path& path,
                                          const DecodeRules& rules) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return {}; // gone, or not a regular file
    bool known = false;
    Result kept = fromCache(*id, rules, known);
    if (known) return kept;

    const auto it = m_jobs.find(path.native());
    if (it != m_jobs.end()) {
        std::shared_ptr<Job> job = it->second;
        m_jobs.erase(it);
        int expected = Queued;
        // Not started yet: decoding it here is quicker than waiting for a free worker.
        if (!job->state.compare_exchange_strong(expected, Dropped)) {
            if (!job->waitUntilDone()) return {};
            kept = fromCache(*id, rules, known);
            if (known) return kept;
        }
    }
    return decodeNow(path, rules);
}

bool PictureLoader::has(const std::filesystem::path& path, const DecodeRules& rules) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return true; // gone: load() answers at once too
    bool known = false;
    fromCache(*id, rules, known);
    return known;
}

QSize PictureLoader::knownSize(const std::filesystem::path& path) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return {};
    const std::optional<PictureFacts> facts = m_cache.facts(*id);
    return facts && (facts->isPicture || facts->tooLarge) ? facts->fullSize : QSize();
}

bool PictureLoader::isClaimed(const std::filesystem::path& path) {
    // Quitting: a decode given up says nothing, and no file is offered to the movie side.
    if (allDecodesStopped()) return true;
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return false;
    const std::optional<PictureFacts> facts = m_cache.facts(*id);
    return facts && facts->claimed;
}

bool PictureLoader::isTooLarge(const std::filesystem::path& path) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return false;
    const std::optional<PictureFacts> facts = m_cache.facts(*id);
    return facts && facts->tooLarge;
}

bool PictureLoader::isHeldStill(const std::filesystem::path& path) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return false;
    const std::optional<PictureFacts> facts = m_cache.facts(*id);
    return facts && facts->heldStill;
}

PictureLoader::NotShown PictureLoader::whyNotShown(const std::filesystem::path& path) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    const std::optional<PictureFacts> facts = id ? m_cache.facts(*id) : std::nullopt;
    // A file that could not be opened leaves no facts behind.
    if (!facts) return NotShown::Unreadable;
    if (facts->tooLarge) return NotShown::TooLarge;
    return facts->claimed ? NotShown::Broken : NotShown::NotAPicture;
}

bool PictureLoader::isBeyondBudget(const std::filesystem::path& path) {
    const QSize size = knownSize(path);
    const qint64 budget = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return budget > 0 && qint64(size.width()) * size.height() * 4 > budget;
}

bool PictureLoader::isPicture(const std::filesystem::path& path, const DecodeRules& rules) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return false;
    if (const std::optional<PictureFacts> facts = m_cache.facts(*id)) return facts->isPicture;
    const DecodedPicture d = decodePicture(path, rules, true);
    if (d.id) m_cache.putHeaderFacts(*d.id, d.facts);
    return d.facts.isPicture;
}

void PictureLoader::pruneJobs() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const int s = it->second->state.load();
        it = s == Done || s == Dropped ? m_jobs.erase(it) : std::next(it);
    }
}

void PictureLoader::stopTiles() {
    for (const auto& job : m_tileJobs)
        job->cancelled = true;
    // A finished job lets go of its picture and the tiles it holds.
    std::erase_if(m_tileJobs, [](const auto& job) { return job->done.load(); });
}

void PictureLoader::cancelReadAhead() {
    dropJobsExcept({});
    stopTiles();
}

// Work for pictures the viewer no longer expects is dropped; a decode already running for one
// is told to stop, so that its worker is free for what is wanted now.
void PictureLoader::dropJobsExcept(const std::vector<std::filesystem::path>& wanted) {
    for (auto& [path, job] : m_jobs) {
        const bool keep = std::any_of(wanted.begin(), wanted.end(),
                                      [&](const auto& w) { return w.native() == path; });
        if (keep) continue;
        int expected = Queued;
        if (!job->state.compare_exchange_strong(expected, Dropped)) job->cancelled = true;
    }
    pruneJobs();
}

void PictureLoader::decodeTiles(const PicturePtr& picture, const std::vector<QPoint>& wanted) {
    if (!picture || !picture->tiles()) return;
    const auto covers = [&wanted](const TileJob& job) {
        return std::any_of(job.tiles.begin(), job.tiles.end(), [&](const QPoint& p) {
            return std::find(wanted.begin(), wanted.end(), p) != wanted.end();
        });
    };
    std::erase_if(m_tileJobs, [](const auto& job) { return job->done.load(); });
    for (const auto& job : m_tileJobs)
        if (job->picture != picture || !covers(*job)) job->cancelled = true;
    std::vector<QPoint> missing = picture->tiles()->claimMissing(wanted);
    if (missing.empty()) return;
    auto job = std::make_shared<TileJob>();
    job->picture = picture;
    job->tiles = std::move(missing);
    m_tileJobs.push_back(job);
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    m_workers.start([job, limit] {
        if (!job->cancelled)
            ::decodeTiles(*job->picture->tiles(), job->tiles, &job->cancelled, limit);
        else
            job->picture->tiles()->release(job->tiles);
        job->done = true;
    });
}

bool PictureLoader::isReady(const std::filesystem::path& path) const {
    const auto it = m_jobs.find(path.native());
    if (it != m_jobs.end()) {
        const int s = it->second->state.load();
        if (s == Queued || s == Running) return false;
    }
    // Nothing under way for it: kept, or to be decoded on the spot.
    return true;
}

void PictureLoader::readAhead(const std::vector<std::filesystem::path>& paths,
                              const DecodeRules& rules) {
    dropJobsExcept(paths);
    // Queued work not asked again is gone; what is still wanted starts again in the new order,
    // unless it is already running.
    for (const std::filesystem::path& path : paths) {
        const auto it = m_jobs.find(path.native());
        if (it != m_jobs.end() && !it->second->cancelled) {
            int expected = Queued;
            if (!it->second->state.compare_exchange_strong(expected, Dropped)) continue;
        }
        auto job = std::make_shared<Job>();
        job->path = path;
        job->rules = rules;
        job->rules.pixelBudget = m_cache.budget(); // what the cache cannot keep is not read ahead
        m_jobs[path.native()] = job;
        m_workers.start([this, job] { decodeAhead(*job); });
    }
}

void PictureLoader::waitForReadAhead() {
    m_workers.waitForDone();
    pruneJobs();
}

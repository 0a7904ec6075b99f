#include "pictures/PictureLoader.h"

#include <condition_variable>
#include <mutex>

namespace {
enum JobState { Queued, Running, Done, Dropped };
}

struct PictureLoader::Job {
    std::filesystem::path path;
    DecodeRules rules;
    std::atomic<int> state{Queued};
    std::mutex mutex;
    std::condition_variable finished;

    void finish() {
        {
            std::lock_guard lock(mutex);
            state = Done;
        }
        finished.notify_all();
    }
    void waitUntilDone() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return state.load() == Done; });
    }
};

// On a worker thread: decodes the job's picture into the cache, unless it was moved past.
void PictureLoader::decodeAhead(Job& job) {
    int expected = Queued;
    if (!job.state.compare_exchange_strong(expected, Running)) return;
    bool known = false;
    if (const auto id = FileIdentity::of(job.path)) fromCache(*id, job.rules, known);
    if (!known) {
        const DecodedPicture d = decodePicture(job.path, job.rules);
        ++m_decodes;
        keep(d);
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
    return {std::move(picture), facts->orientation};
}

void PictureLoader::keep(const DecodedPicture& d) {
    if (!d.id) return;
    m_cache.putFacts(*d.id, d.facts);
    if (d.picture) m_cache.put(*d.id, d.pixelSize, d.picture);
}

PictureLoader::Result PictureLoader::decodeNow(const std::filesystem::path& path,
                                               const DecodeRules& rules) {
    const DecodedPicture d = decodePicture(path, rules);
    ++m_decodes;
    keep(d);
    return {d.picture, d.facts.orientation};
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
            job->waitUntilDone();
            kept = fromCache(*id, rules, known);
            if (known) return kept;
        }
    }
    return decodeNow(path, rules);
}

bool PictureLoader::isPicture(const std::filesystem::path& path, const DecodeRules& rules) {
    const std::optional<FileIdentity> id = FileIdentity::of(path);
    if (!id) return false;
    if (const std::optional<PictureFacts> facts = m_cache.facts(*id)) return facts->isPicture;
    const DecodedPicture d = decodePicture(path, rules, true);
    if (d.id) m_cache.putFacts(*d.id, d.facts);
    return d.facts.isPicture;
}

void PictureLoader::pruneJobs() {
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const int s = it->second->state.load();
        it = s == Done || s == Dropped ? m_jobs.erase(it) : std::next(it);
    }
}

void PictureLoader::cancelReadAhead() {
    for (auto& [path, job] : m_jobs) {
        int expected = Queued;
        job->state.compare_exchange_strong(expected, Dropped);
    }
    pruneJobs();
}

void PictureLoader::readAhead(const std::vector<std::filesystem::path>& paths,
                              const DecodeRules& rules) {
    cancelReadAhead();
    for (const std::filesystem::path& path : paths) {
        if (m_jobs.count(path.native())) continue; // already being decoded
        auto job = std::make_shared<Job>();
        job->path = path;
        job->rules = rules;
        m_jobs[path.native()] = job;
        m_workers.start([this, job] { decodeAhead(*job); });
    }
}

void PictureLoader::waitForReadAhead() {
    m_workers.waitForDone();
    pruneJobs();
}

#pragma once

#include "pictures/PictureCache.h"
#include "pictures/PictureDecoder.h"
#include "pictures/WorkerThreads.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

// Gives the viewer its pictures: from the cache, from a read-ahead under way, or decoded on the
// spot, and decodes the pictures the viewer expects to show next on worker threads. Every call
// is made from the user-interface thread; workers only decode and fill the cache, never touch
// a widget.
class PictureLoader {
public:
    static constexpr qint64 kDefaultBudget = 256LL * 1024 * 1024;

    explicit PictureLoader(qint64 cacheBudget = kDefaultBudget, int threads = 2);
    // Drops the queued read-ahead and waits for the decodes already running.
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    struct Result {
        PicturePtr picture; // nullptr: not a picture, or gone
        int orientation = 0;
        bool animated = false; // more frames follow (AnimationFrames plays them)
    };
    // The file as `rules` want it. One stat makes sure a kept picture is of this very version.
    Result load(const std::filesystem::path& path, const DecodeRules& rules);
    // Whether load() would answer at once from the cache: the picture is kept at the size
    // `rules` want, or the file is known not to be one. One stat.
    bool has(const std::filesystem::path& path, const DecodeRules& rules);
    // The full size a header or decode last found for the file, also one refused for its size;
    // invalid when not known.
    QSize knownSize(const std::filesystem::path& path);
    // Whether a picture decoder knew the file as last read, shown or not: such a file is never
    // a movie. Asks only what load() or isPicture() found.
    bool isClaimed(const std::filesystem::path& path);
    // Whether a picture decoder knew the file as last read but its pixels cannot be had within
    // the allocation budget. Asks only what load() or isPicture() found.
    bool isTooLarge(const std::filesystem::path& path);
    // Why a file is not shown, as load() or isPicture() last found it: refused for its size,
    // known to a picture decoder but broken, known to none, or not to be read at all (no
    // permission, gone, not a regular file).
    enum class NotShown { TooLarge, Broken, NotAPicture, Unreadable };
    NotShown whyNotShown(const std::filesystem::path& path);
    // Whether the file's full size, as last found, is beyond the allocation budget (shown by
    // a streamed or tiled decode, or refused). Asks only what load() or isPicture() found.
    bool isBeyondBudget(const std::filesystem::path& path);
    // Whether the file decodes as a picture, told by its header: for when nothing is drawn.
    bool isPicture(const std::filesystem::path& path, const DecodeRules& rules);

    // Replaces the read-ahead: work queued for other pictures is dropped, and these are decoded
    // in this order.
    void readAhead(const std::vector<std::filesystem::path>& paths, const DecodeRules& rules);
    void cancelReadAhead();

    // For a picture shown by its parts: decodes on a worker those of `wanted` tiles that are
    // neither kept nor under way, in one pass. A tile decode under way that covers none of
    // `wanted` any more is stopped.
    void decodeTiles(const PicturePtr& picture, const std::vector<QPoint>& wanted);
    void stopTiles(); // another picture is shown
    // False while a read-ahead of the file is queued or running: what it finds is not known
    // yet. Asks nothing of the file.
    bool isReady(const std::filesystem::path& path) const;
    void waitForReadAhead(); // for tests and benchmarks

    PictureCache& cache() { return m_cache; }
    int decodeCount() const { return m_decodes.load(); } // full or reduced decodes so far
    // How long a read-ahead decode has lately taken, in milliseconds (0 before the first).
    int typicalDecodeMs() const { return m_typicalDecodeMs.load(std::memory_order_relaxed); }

private:
    struct Job;
    struct TileJob;

    Result fromCache(const FileIdentity& id, const DecodeRules& rules, bool& known);
    Result decodeNow(const std::filesystem::path& path, const DecodeRules& rules);
    void keep(const DecodedPicture& d);
    void pruneJobs();
    void dropJobsExcept(const std::vector<std::filesystem::path>& wanted);
    void decodeAhead(Job& job);

    PictureCache m_cache;
    std::map<std::string, std::shared_ptr<Job>> m_jobs; // by native path; UI thread only
    std::vector<std::shared_ptr<TileJob>> m_tileJobs;   // UI thread only
    std::atomic<int> m_decodes{0};
    std::atomic<int> m_typicalDecodeMs{0};
    WorkerThreads m_workers; // last: its threads end before the rest goes
};

/*
 * Keeps two stores under one mutex: decoded pictures, bounded by bytes, and header facts, bounded
 * by count. In each, a list holds the entries in order of use and a map finds them by path through
 * list iterators, which stay valid when an entry is moved to the front. List and map must change
 * together. The private helpers expect the caller to hold the mutex, which cannot be locked twice
 * by one thread.
 */
#include "pictures/PictureCache.h"

#include "pictures/TileCache.h"

#include <algorithm>

namespace {
constexpr size_t kMaxFacts = 4096;
}

PictureCache::PictureCache(qint64 budgetBytes) : m_budget(budgetBytes) {}

std::optional<PictureFacts> PictureCache::facts(const FileIdentity& id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_factsByPath.find(id.path);
    if (it == m_factsByPath.end() || !(it->second->id == id)) return std::nullopt;
    // Even this const lookup counts as a use, which is why the facts list is mutable.
    m_facts.splice(m_facts.begin(), m_facts, it->second);
    return it->second->facts;
}

void PictureCache::putFacts(const FileIdentity& id, const PictureFacts& facts) {
    std::lock_guard lock(m_mutex);
    putFactsLocked(id, facts);
}

void PictureCache::putFactsLocked(const FileIdentity& id, const PictureFacts& facts) {
    const auto it = m_factsByPath.find(id.path);
    if (it != m_factsByPath.end()) {
        // One entry a path: facts of a newer version overwrite the older ones in place.
        it->second->id = id;
        it->second->facts = facts;
        m_facts.splice(m_facts.begin(), m_facts, it->second);
        return;
    }
    m_facts.push_front(FactsEntry{id, facts});
    m_factsByPath[id.path] = m_facts.begin();
    while (m_facts.size() > kMaxFacts) {
        // The map goes first, as its key is read from the entry about to be popped.
        m_factsByPath.erase(m_facts.back().id.path);
        m_facts.pop_back();
    }
}

void PictureCache::putHeaderFacts(const FileIdentity& id, const PictureFacts& facts) {
    std::lock_guard lock(m_mutex);
    const auto it = m_factsByPath.find(id.path);
    // Facts of the same version stay, whichever way they were read; those of another version are
    // replaced.
    if (it != m_factsByPath.end() && it->second->id == id) return;
    putFactsLocked(id, facts);
}

PicturePtr PictureCache::find(const FileIdentity& id, QSize pixelSize) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byPath.find(id.path);
    if (it == m_byPath.end()) return nullptr;
    for (const EntryList::iterator& e : it->second) {
        if (!(e->id == id)) {
            dropPath(id.path); // the file changed: nothing of the old version is any use
            // dropPath has erased the vector this loop walks, so the loop must not go on.
            return nullptr;
        }
        if (e->pixelSize == pixelSize) {
            m_entries.splice(m_entries.begin(), m_entries, e);
            return e->picture;
        }
    }
    return nullptr;
}

PicturePtr PictureCache::largestOf(const FileIdentity& id) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byPath.find(id.path);
    if (it == m_byPath.end()) return nullptr;
    PicturePtr best;
    for (const EntryList::iterator& e : it->second) {
        // A picture with tiles is passed over, since its image is at most a reduced view. Being
        // returned here does not make a picture count as recently used.
        if (!(e->id == id) || e->picture->tiles()) continue;
        if (!best || e->picture->image().width() > best->image().width()) best = e->picture;
    }
    return best;
}

void PictureCache::put(const FileIdentity& id, QSize pixelSize, PicturePtr picture) {
    if (!picture) return;
    // The tiles of a picture shown by its parts may grow up to their cap.
    const qint64 bytes =
        picture->image().sizeInBytes() + (picture->tiles() ? picture->tiles()->capBytes() : 0);
    // Checked before anything is evicted, so an oversized picture does not empty the cache for
    // nothing.
    if (bytes > m_budget) return;
    std::lock_guard lock(m_mutex);
    auto it = m_byPath.find(id.path);
    if (it != m_byPath.end()) {
        // Pictures under one path are of one version, so looking at the first is enough.
        if (!it->second.empty() && !(it->second.front()->id == id)) {
            dropPath(id.path);
        } else {
            for (const EntryList::iterator& e : it->second)
                if (e->pixelSize == pixelSize) return; // another decode got here first
        }
    }
    // Room is made before the insert, so the new picture cannot be evicted itself: with a budget
    // of 100 and a picture of 30, old ones go until at most 70 are used.
    evictOver(m_budget - bytes);
    m_entries.push_front(Entry{id, pixelSize, std::move(picture), bytes});
    // Looked up afresh, as dropPath or evictOver may have erased the path's vector.
    m_byPath[id.path].push_back(m_entries.begin());
    m_bytes += bytes;
}

void PictureCache::dropPath(const std::string& path) {
    const auto it = m_byPath.find(path);
    if (it == m_byPath.end()) return;
    for (const EntryList::iterator& e : it->second) {
        m_bytes -= e->bytes;
        m_entries.erase(e);
    }
    m_byPath.erase(it);
}

void PictureCache::evictOver(qint64 budget) {
    // An evicted picture lives on while a caller still holds its pointer; only the cache's share
    // is given up.
    while (!m_entries.empty() && m_bytes > budget) {
        const EntryList::iterator last = std::prev(m_entries.end());
        auto& list = m_byPath[last->id.path];
        // The iterator must leave the path's vector before the entry is erased, or find would
        // follow a dangling one.
        list.erase(std::remove(list.begin(), list.end(), last), list.end());
        if (list.empty()) m_byPath.erase(last->id.path);
        m_bytes -= last->bytes;
        m_entries.erase(last);
    }
}

qint64 PictureCache::bytesUsed() const {
    std::lock_guard lock(m_mutex);
    // Pictures with tiles count at their full cap here, however few tiles are loaded.
    return m_bytes;
}

int PictureCache::pictureCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

void PictureCache::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_byPath.clear();
    m_bytes = 0;
    m_facts.clear();
    m_factsByPath.clear();
}

#pragma once

#include "pictures/FileIdentity.h"
#include "pictures/Picture.h"

#include <QSize>

#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// What the header of one version of a file said: enough to plan its decode without reading it.
struct PictureFacts {
    QSize fullSize;
    int orientation = 0;
    bool isPicture = false; // false: no decoder takes it (a movie, a text, a broken file)
    bool scalable = false;  // drawn from outlines (SVG): rendered at the drawn size, even larger
    bool claimed = false;   // a picture decoder knew the file by its content, even if it failed
    bool animated = false;  // more frames follow (GIF, WebP, JPEG XL); known once decoded
    bool tooLarge = false;  // claimed, but its pixels cannot be had within the allocation budget
    bool heldStill = false; // animated, but its canvas is beyond what playing may take: still
};

// Decoded pictures kept for showing again, least recently used first out once their pixels pass
// the budget. An entry only answers for the exact file version (FileIdentity) and pixel size it
// was decoded from, so a replaced or touched file is never served stale. Thread-safe.
class PictureCache {
public:
    explicit PictureCache(qint64 budgetBytes);

    std::optional<PictureFacts> facts(const FileIdentity& id) const;
    void putFacts(const FileIdentity& id, const PictureFacts& facts);
    // Facts read from a header only: they never replace those of a decode of the same version
    // (a read-ahead that finished meanwhile knows more, e.g. that more frames follow).
    void putHeaderFacts(const FileIdentity& id, const PictureFacts& facts);

    PicturePtr find(const FileIdentity& id, QSize pixelSize);
    // The largest picture kept of this version of a file, whatever its size; nullptr if none.
    PicturePtr largestOf(const FileIdentity& id);
    // A picture larger than the whole budget is not kept.
    void put(const FileIdentity& id, QSize pixelSize, PicturePtr picture);

    qint64 budget() const { return m_budget; }
    qint64 bytesUsed() const;
    int pictureCount() const;
    void clear();

private:
    struct Entry {
        FileIdentity id;
        QSize pixelSize;
        PicturePtr picture;
        qint64 bytes = 0;
    };
    using EntryList = std::list<Entry>;
    struct FactsEntry {
        FileIdentity id;
        PictureFacts facts;
    };

    void dropPath(const std::string& path); // every picture of an older version
    void evictOver(qint64 budget);
    void putFactsLocked(const FileIdentity& id, const PictureFacts& facts);

    const qint64 m_budget;
    mutable std::mutex m_mutex;
    EntryList m_entries; // most recently used first
    std::unordered_map<std::string, std::vector<EntryList::iterator>> m_byPath;
    qint64 m_bytes = 0;
    // Facts are small, but a walk over a huge tree must not grow them for ever.
    mutable std::list<FactsEntry> m_facts;
    std::unordered_map<std::string, std::list<FactsEntry>::iterator> m_factsByPath;
};

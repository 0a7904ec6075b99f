/*
 * Answers questions about mounted volumes from one parsed mount table that the whole process
 * shares. VolumeCount, Volume and VolumeIndexOf each take the mutex and then call current(), which
 * first brings the table up to date if needed. The reference current() returns is only good while
 * that lock is held, because a later call may replace the table. Text set for testing takes the
 * place of the system's list until it is cleared.
 */
#include "platform/files/Volumes.h"

#include "platform/files/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace {

constexpr const char* kMountInfo = "/proc/self/mountinfo";

struct Mounts {
    std::mutex mutex;
    MountTable table;
    bool read = false;
    int watch = -1; // kept open: the kernel flags it when a mount comes or goes
    std::optional<std::string> forTesting;
};

Mounts& mounts() {
    static Mounts m;
    return m;
}

std::string readAll(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Ends at the end of the file and also on a read error, in which case the text read so far
        // is returned.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// The table, read anew only when there is none yet or the mounts have changed since.
const MountTable& current(Mounts& m) {
    if (m.forTesting) return m.table;
    bool changed = !m.read;
    // The watch is opened before the table is read, so a mount that changes between the two steps
    // is flagged at the next call. If the open fails, the watch stays -1 and every call reads the
    // table anew.
    if (m.watch < 0) {
        m.watch = ::open(kMountInfo, O_RDONLY | O_CLOEXEC);
        changed = true;
    } else {
        pollfd p{m.watch, POLLPRI, 0};
        // Polling also acknowledges the change, so it is reported once.
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR))) changed = true;
    }
    if (changed) {
        m.table = MountTable::parse(readAll(kMountInfo));
        m.read = true;
    }
    return m.table;
}

} // namespace

int VolumeCount() {
    Mounts& m = mounts();
    std::lock_guard lock(m.mutex);
    return static_cast<int>(current(m).mounts().size());
}

FolderItemPtr Volume(int i) {
    Mounts& m = mounts();
    std::lock_guard lock(m.mutex);
    const auto& list = current(m).mounts();
    // The lock is released between VolumeCount() and this call, so an index that was valid may
    // have gone: after a count of 5 and one unmount, index 4 gives nullptr.
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return FolderItem::fromNative(list[static_cast<std::size_t>(i)].point);
}

int VolumeIndexOf(const FolderItem& entry) {
    struct stat st {};
    // lstat places a symbolic link on the volume that holds the link, not its target. It runs
    // before the lock is taken, so a slow file system does not hold up other callers.
    if (::lstat(entry.nativePath().c_str(), &st) != 0) return -1;
    Mounts& m = mounts();
    std::lock_guard lock(m.mutex);
    return current(m).indexFor(static_cast<std::uint64_t>(st.st_dev), entry.nativePath().native());
}

void setMountInfoForTesting(std::optional<std::string> mountinfo) {
    Mounts& m = mounts();
    std::lock_guard lock(m.mutex);
    m.forTesting = std::move(mountinfo);
    // Without this, clearing the test text would leave its table in use until the next mount
    // change.
    m.read = false;
    if (m.forTesting) m.table = MountTable::parse(*m.forTesting);
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The mounted file systems as /proc/self/mountinfo lists them, in its order: each mount
// point with the device number of the file system mounted there. Finding an entry's volume
// needs nothing but this table, so no mount point is ever asked (a hung network mount would
// block the asker).
class MountTable {
public:
    struct Mount {
        std::string point; // the mount point's bytes
        std::uint64_t device = 0;
    };

    static MountTable parse(std::string_view mountinfo);

    const std::vector<Mount>& mounts() const { return m_mounts; }

    // The first mount of the device. A device no mount lists (a nested subvolume gets one of
    // its own) falls back to the mount whose point holds the absolute path most closely, the
    // last listed one of equals (it covers the others). -1 when neither is found.
    int indexFor(std::uint64_t device, std::string_view path) const;

private:
    std::vector<Mount> m_mounts;
};

/*
 * Parses mountinfo text into mount points with device numbers and finds the mount an entry belongs
 * to. parse() cuts each line into views of the caller's text but stores decoded copies, so the
 * table outlives that text. indexFor() tries the device number first and compares paths only when
 * no mount has it.
 */
#include "platform/files/MountTable.h"

#include <sys/sysmacros.h>

#include <charconv>

namespace {

// The table writes space, tab, newline and backslash in a mount point as \ooo.
std::string unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs three more characters after the backslash; a shorter or non-octal
        // sequence is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
                out.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                                (digits[2] - '0')));
                // Skips the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// "8:3" -> the device number stat() reports for files of that file system.
bool parseDevice(std::string_view text, std::uint64_t& device) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    unsigned major = 0, minor = 0;
    const auto a = std::from_chars(text.data(), text.data() + colon, major);
    const auto b = std::from_chars(text.data() + colon + 1, text.data() + text.size(), minor);
    if (a.ec != std::errc() || b.ec != std::errc()) return false;
    device = makedev(major, minor);
    return true;
}

// "/mnt" holds "/mnt" and "/mnt/x", not "/mntx"; "/" holds every absolute path.
bool holds(std::string_view point, std::string_view path) {
    // substr stops at the end of a path shorter than the point, so the comparison simply fails.
    // The point must not be empty, since back() is called on it below; parse() drops empty ones.
    if (path.substr(0, point.size()) != point) return false;
    return path.size() == point.size() || point.back() == '/' || path[point.size()] == '/';
}

} // namespace

MountTable MountTable::parse(std::string_view mountinfo) {
    MountTable table;
    while (!mountinfo.empty()) {
        const std::size_t end = mountinfo.find('\n');
        const std::string_view line = mountinfo.substr(0, end);
        mountinfo = end == std::string_view::npos ? std::string_view() : mountinfo.substr(end + 1);
        // id, parent id, major:minor, root, mount point, options, ...
        const std::vector<std::string_view> f = fields(line);
        Mount mount;
        // Lines without a fifth field or a readable device are skipped, so an index counts the
        // mounts kept, not the lines of the text.
        if (f.size() < 5 || !parseDevice(f[2], mount.device)) continue;
        mount.point = unescaped(f[4]);
        if (!mount.point.empty()) table.m_mounts.push_back(std::move(mount));
    }
    return table;
}

int MountTable::indexFor(std::uint64_t device, std::string_view path) const {
    for (std::size_t i = 0; i < m_mounts.size(); ++i)
        if (m_mounts[i].device == device) return static_cast<int>(i);
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < m_mounts.size(); ++i) {
        const std::string& point = m_mounts[i].point;
        // The >= lets a later mount win over an equal one: with "/", "/home" and "/home" listed,
        // /home/a gives index 2.
        if (holds(point, path) && (best < 0 || point.size() >= bestLength)) {
            best = static_cast<int>(i);
            bestLength = point.size();
        }
    }
    return best;
}

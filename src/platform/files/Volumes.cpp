#include "platform/files/Volumes.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::mutex mountsMutex;
std::vector<std::string> mountPoints;
bool mountsRead = false;

// The mount table writes space, tab, newline and backslash in a mount point as \ooo.
std::string unescaped(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::stoi(digits, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

void readMounts() {
    mountPoints.clear();
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (fields >> device >> mountPoint) mountPoints.push_back(unescaped(mountPoint));
    }
    mountsRead = true;
}

} // namespace

int VolumeCount() {
    std::lock_guard lock(mountsMutex);
    readMounts();
    return static_cast<int>(mountPoints.size());
}

FolderItemPtr Volume(int i) {
    std::lock_guard lock(mountsMutex);
    if (!mountsRead) readMounts();
    if (i < 0 || i >= static_cast<int>(mountPoints.size())) return nullptr;
    return FolderItem::fromNative(mountPoints[static_cast<std::size_t>(i)]);
}

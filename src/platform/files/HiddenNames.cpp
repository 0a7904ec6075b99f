/*
 * Loads a folder's ".hidden" file at the first query and answers from a set of its lines.
 */
#include "platform/files/HiddenNames.h"

#include "platform/files/RegularFile.h"

#include <unistd.h>

HiddenNames::HiddenNames(std::filesystem::path folder) : m_folder(std::move(folder)) {}

bool HiddenNames::contains(std::string_view name) const {
    // Concurrent first callers wait until one has loaded, after which m_names no longer changes.
    std::call_once(m_loaded, [this] { load(); });
    return !m_names.empty() && m_names.count(std::string(name)) > 0;
}

void HiddenNames::load() const {
    // A ".hidden" that is a FIFO or device must not block the listing.
    const int fd = openRegularFile(m_folder / ".hidden");
    // This still counts as loaded: a ".hidden" created later goes unseen by this object.
    if (fd < 0) return;
    std::string text;
    char buf[4096];
    ssize_t n;
    // Reading stops once 1 MiB is reached; the rest is ignored.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < (1u << 20))
        text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) m_names.insert(std::move(line));
        start = end + 1;
    }
}

#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

// The names a folder's ".hidden" file lists, read at most once and shared by all of the
// folder's children so that checking a child's visibility costs no file access.
class HiddenNames {
public:
    explicit HiddenNames(std::filesystem::path folder);
    bool contains(std::string_view name) const;

private:
    void load() const;

    std::filesystem::path m_folder;
    mutable std::once_flag m_loaded;
    mutable std::unordered_set<std::string> m_names;
};

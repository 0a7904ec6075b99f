#include "platform/files/FolderListing.h"

#include "platform/files/HiddenNames.h"
#include "platform/files/NaturalOrder.h"

#include <algorithm>
#include <dirent.h>
#include <string_view>

std::shared_ptr<const FolderListing> FolderListing::read(const std::filesystem::path& folder) {
    auto listing = std::make_shared<FolderListing>();
    listing->hidden = std::make_shared<HiddenNames>(folder);
    std::vector<std::pair<std::string, unsigned char>> entries;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name != "." && name != "..") entries.emplace_back(name, e->d_type);
        }
        ::closedir(dir);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    listing->names.reserve(entries.size());
    listing->types.reserve(entries.size());
    for (auto& [name, type] : entries) {
        listing->names.push_back(std::move(name));
        listing->types.push_back(type);
    }
    return listing;
}

/*
 * Reads a folder in one pass, sorts the names by collation key and stores them in parallel arrays,
 * where names[i] and types[i] describe the same entry. The HiddenNames object is only created
 * here; its file is read at the first visibility question.
 */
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
    // Each name's collation key is made once: comparing keys is a plain byte comparison.
    const NaturalOrder& order = NaturalOrder::user();
    // Each key travels with its entry's index, so the sort leaves entries in place and the index
    // then finds both name and type.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(order.key(entries[i].first), i);
    std::sort(keys.begin(), keys.end());
    listing->names.reserve(entries.size());
    listing->types.reserve(entries.size());
    for (const auto& [key, i] : keys) {
        // Each index occurs once in keys, so the name can be moved out.
        listing->names.push_back(std::move(entries[i].first));
        listing->types.push_back(entries[i].second);
    }
    return listing;
}

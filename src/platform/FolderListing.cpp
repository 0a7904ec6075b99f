/*
 * Reads a folder's entry names, leaving out "." and "..", into a naturally sorted list held beside
 * its HiddenNames.
 */
#include "FolderListing.h"

#include "HiddenNames.h"
#include "NaturalOrder.h"

#include <algorithm>
#include <dirent.h>
#include <string_view>

std::shared_ptr<const FolderListing> FolderListing::read(const std::filesystem::path& folder) {
    auto listing = std::make_shared<FolderListing>();
    listing->hidden = std::make_shared<HiddenNames>(folder);
    // A folder that cannot be opened gives a listing with no names, not a null pointer.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name != "." && name != "..") listing->names.emplace_back(name);
        }
        ::closedir(dir);
    }
    // readdir returns entries in no set order.
    std::sort(listing->names.begin(), listing->names.end(),
              [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
    return listing;
}

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class HiddenNames;

// One reading of a folder: its children's names as raw bytes in naturalLess order, and the
// folder's ".hidden" names shared by every child made from this reading.
class FolderListing {
public:
    // An unreadable folder gives an empty listing. Nothing is stat'ed: a folder of 100,000
    // entries has to list quickly.
    static std::shared_ptr<const FolderListing> read(const std::filesystem::path& folder);

    std::vector<std::string> names;
    std::vector<unsigned char> types; // readdir's d_type per name (DT_UNKNOWN when not told)
    std::shared_ptr<HiddenNames> hidden;
};

#pragma once

#include "platform/movies/MovieProbe.h"

#include <filesystem>
#include <optional>

// Opens movie files through the movie module, loaded on first use from beside the program (or
// from its installed library folder). Without the module no file is a movie, and a warning
// says so once on standard error.
namespace MovieModule {

std::optional<MovieProbe> probe(const std::filesystem::path& path, bool wantFrame);

// Whether the module has been loaded by now (it is not, until a file is tried as a movie).
bool isLoaded();

} // namespace MovieModule

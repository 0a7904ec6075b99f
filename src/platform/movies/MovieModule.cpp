#include "platform/movies/MovieModule.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

#ifndef LUMORA_MOVIE_MODULE_NAME
#define LUMORA_MOVIE_MODULE_NAME "lumora-movies.so"
#endif
#ifndef LUMORA_MOVIE_MODULE_RELDIR
#define LUMORA_MOVIE_MODULE_RELDIR "../lib/lumora"
#endif

namespace {

std::atomic<bool> g_loaded{false};

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

// Only the program's own places are searched: beside it (the build tree) and its installed
// library folder. No search path from the environment can put other code in the process.
ProbeMovieFunction load() {
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) return nullptr;
    const std::vector<std::filesystem::path> candidates = {folder / LUMORA_MOVIE_MODULE_NAME,
                                                           folder / LUMORA_MOVIE_MODULE_RELDIR /
                                                               LUMORA_MOVIE_MODULE_NAME};
    std::string lastError;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            lastError = why ? why : candidate.native();
            continue;
        }
        // Kept loaded for the life of the process: FFmpeg's threads and tables stay with it.
        if (auto entry = reinterpret_cast<ProbeMovieFunction>(::dlsym(handle, kProbeMovieSymbol))) {
            g_loaded = true;
            return entry;
        }
        lastError = candidate.native() + ": no movie entry";
    }
    std::fprintf(stderr, "lumora: movies cannot be opened: %s\n",
                 lastError.empty() ? "the movie module " LUMORA_MOVIE_MODULE_NAME " is missing"
                                   : lastError.c_str());
    return nullptr;
}

ProbeMovieFunction entry() {
    static std::once_flag once;
    static ProbeMovieFunction function = nullptr;
    std::call_once(once, [] { function = load(); });
    return function;
}

} // namespace

namespace MovieModule {

std::optional<MovieProbe> probe(const std::filesystem::path& path, bool wantFrame) {
    const ProbeMovieFunction function = entry();
    if (!function) return std::nullopt;
    MovieProbe result;
    if (!function(path.c_str(), wantFrame, &result)) return std::nullopt;
    return result;
}

bool isLoaded() {
    return g_loaded.load();
}

} // namespace MovieModule

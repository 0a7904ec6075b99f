/*
 * Passes each probe on to a function looked up in a separately loaded module. The first probe
 * triggers the load through entry(), and its outcome, success or failure, is kept for all later
 * probes. isLoaded() only reads a flag and never starts the load itself.
 */
#include "platform/movies/MovieModule.h"

#include "platform/ProgramModule.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#ifndef LUMORA_MOVIE_MODULE_NAME
// Must be a string literal, because the warning in load() joins it to its neighbouring text at
// compile time.
#define LUMORA_MOVIE_MODULE_NAME "lumora-movies.so"
#endif
#ifndef LUMORA_MOVIE_MODULE_RELDIR
#define LUMORA_MOVIE_MODULE_RELDIR "../lib/lumora"
#endif

namespace {

// Atomic because isLoaded() reads it without going through the once_flag that guards the load.
std::atomic<bool> g_loaded{false};

ProbeMovieFunction load() {
    std::string error;
    // Kept loaded for the life of the process: FFmpeg's threads and tables stay with it.
    if (auto entry = reinterpret_cast<ProbeMovieFunction>(loadProgramModule(
            LUMORA_MOVIE_MODULE_NAME, LUMORA_MOVIE_MODULE_RELDIR, kProbeMovieSymbol, error))) {
        g_loaded = true;
        return entry;
    }
    std::fprintf(stderr, "lumora: movies cannot be opened: %s\n",
                 error.empty() ? "the movie module " LUMORA_MOVIE_MODULE_NAME " is missing"
                               : error.c_str());
    return nullptr;
}

ProbeMovieFunction entry() {
    static std::once_flag once;
    static ProbeMovieFunction function = nullptr;
    // Threads that arrive during the load wait for it. A null result is kept too, so a failed load
    // is neither retried nor reported again.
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

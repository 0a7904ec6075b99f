#include "platform/widgets/PlayerModule.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include <dlfcn.h>

#ifndef LUMORA_PLAYER_MODULE_NAME
#define LUMORA_PLAYER_MODULE_NAME "lumora-player.so"
#endif
#ifndef LUMORA_MODULE_RELDIR
#define LUMORA_MODULE_RELDIR "../lib/lumora"
#endif

namespace {

std::atomic<bool> g_loaded{false};

// Only the program's own places are searched, as for the movie module: beside it (the build
// tree) and its installed library folder.
CreateMediaOutputFunction load() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return nullptr;
    const std::filesystem::path folder = exe.parent_path();
    std::string lastError;
    for (const std::filesystem::path& candidate :
         {folder / LUMORA_PLAYER_MODULE_NAME,
          folder / LUMORA_MODULE_RELDIR / LUMORA_PLAYER_MODULE_NAME}) {
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        // Kept loaded for the life of the process: Qt Multimedia's objects outlive a movie.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            lastError = why ? why : candidate.native();
            continue;
        }
        if (auto entry = reinterpret_cast<CreateMediaOutputFunction>(
                ::dlsym(handle, kCreateMediaOutputSymbol))) {
            g_loaded = true;
            return entry;
        }
        lastError = candidate.native() + ": no player entry";
    }
    std::fprintf(stderr, "lumora: movies cannot be played: %s\n",
                 lastError.empty() ? "the player module " LUMORA_PLAYER_MODULE_NAME " is missing"
                                   : lastError.c_str());
    return nullptr;
}

} // namespace

namespace PlayerModule {

std::unique_ptr<MediaOutput> create(QWidget* parent) {
    static const CreateMediaOutputFunction entry = load(); // user-interface thread only
    return std::unique_ptr<MediaOutput>(entry ? entry(parent) : nullptr);
}

bool isLoaded() {
    return g_loaded.load();
}

} // namespace PlayerModule

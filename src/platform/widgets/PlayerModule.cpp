/*
 * Looks up the player module's entry function once per process and calls it for each media output
 * requested. The outcome of that one lookup is kept, success or failure.
 */
#include "platform/widgets/PlayerModule.h"

#include "platform/ProgramModule.h"

#include <atomic>
#include <cstdio>
#include <string>

#ifndef LUMORA_PLAYER_MODULE_NAME
#define LUMORA_PLAYER_MODULE_NAME "lumora-player.so"
#endif
#ifndef LUMORA_MODULE_RELDIR
#define LUMORA_MODULE_RELDIR "../lib/lumora"
#endif

namespace {

std::atomic<bool> g_loaded{false};

CreateMediaOutputFunction load() {
    std::string error;
    // Kept loaded for the life of the process: Qt Multimedia's objects outlive a movie.
    if (auto entry = reinterpret_cast<CreateMediaOutputFunction>(loadProgramModule(
            LUMORA_PLAYER_MODULE_NAME, LUMORA_MODULE_RELDIR, kCreateMediaOutputSymbol, error))) {
        // Set only on success, so isLoaded() stays false after a failed attempt; being atomic, it
        // can be read from any thread.
        g_loaded = true;
        return entry;
    }
    std::fprintf(stderr, "lumora: movies cannot be played: %s\n",
                 error.empty() ? "the player module " LUMORA_PLAYER_MODULE_NAME " is missing"
                               : error.c_str());
    return nullptr;
}

} // namespace

namespace PlayerModule {

std::unique_ptr<MediaOutput> create(QWidget* parent) {
    // The initializer runs once: after a failure the null entry stays, and later calls return null
    // without retrying or warning again.
    static const CreateMediaOutputFunction entry = load(); // user-interface thread only
    return std::unique_ptr<MediaOutput>(entry ? entry(parent) : nullptr);
}

bool isLoaded() {
    return g_loaded.load();
}

} // namespace PlayerModule

/*
 * Finds a shared library at fixed places relative to the running executable, loads it and returns
 * the address of one symbol in it.
 */
#include "platform/ProgramModule.h"

#include <filesystem>

#include <dlfcn.h>

void* loadProgramModule(const char* fileName, const char* relativeFolder, const char* symbol,
                        std::string& error) {
    error.clear();
    std::error_code failed;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return nullptr;
    const std::filesystem::path folder = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / fileName, folder / relativeFolder / fileName}) {
        if (!std::filesystem::is_regular_file(candidate, failed)) continue;
        // RTLD_NOW makes an unresolved symbol fail here, where dlerror can name it, instead of at
        // a later call; RTLD_LOCAL keeps the module's symbols out of libraries loaded afterwards.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            error = why ? why : candidate.native();
            continue;
        }
        if (void* entry = ::dlsym(handle, symbol)) return entry;
        error = candidate.native() + ": no entry " + symbol;
    }
    return nullptr;
}

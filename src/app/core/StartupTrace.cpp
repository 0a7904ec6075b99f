/*
 * Prints the time since launch for named start-up phases; the launch time is read from the
 * environment once and shared by both marks.
 */
#include "app/core/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

long long launchNs() {
    static const long long t0 = [] {
        const char* v = std::getenv("LUMORA_STARTUP_TRACE");
        // Unset or empty gives -1, which turns both marks off.
        return v && *v ? std::atoll(v) : -1LL;
    }();
    return t0;
}

} // namespace

void StartupTrace::mark(const char* phase) {
    const long long t0 = launchNs();
    if (t0 < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
    std::fprintf(stderr, "lumora-startup %s %.1f\n", phase, (ns - t0) / 1e6);
}

void StartupTrace::markOnce(const char* phase) {
    if (launchNs() < 0) return;
    static std::set<std::string> seen; // user-interface thread only
    // insert reports true only for a new name.
    if (seen.insert(phase).second) mark(phase);
}

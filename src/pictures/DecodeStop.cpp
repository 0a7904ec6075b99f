/*
 * Holds two process-wide atomics: a stop flag that nothing here clears, and a count of abandonable
 * work, whose start and end calls must balance.
 */
#include "pictures/DecodeStop.h"

#include <atomic>

namespace {
std::atomic<bool> g_stopped{false};
std::atomic<int> g_abandonable{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void stopAllDecodes() noexcept {
    // Relaxed is enough: the flag publishes no other data.
    g_stopped.store(true, std::memory_order_relaxed);
}

bool allDecodesStopped() noexcept {
    return g_stopped.load(std::memory_order_relaxed);
}

void startAbandonableWork() noexcept {
    g_abandonable.fetch_add(1);
}

void endAbandonableWork() noexcept {
    g_abandonable.fetch_sub(1);
}

bool abandonableWorkRunning() noexcept {
    return g_abandonable.load() > 0;
}

#pragma once

// Start-up phases on standard error, for the start-up benchmark: with LUMORA_STARTUP_TRACE set
// to the launcher's CLOCK_MONOTONIC time in nanoseconds, each phase prints
// "lumora-startup PHASE MS", milliseconds since that launch. Without it nothing is printed.
namespace StartupTrace {
void mark(const char* phase);
// Once per phase name: later marks of the same phase are ignored.
void markOnce(const char* phase);
} // namespace StartupTrace

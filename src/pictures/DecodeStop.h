#pragma once

// Quitting stops every decode at once, wherever it runs: the files being read give no more
// bytes and LibRaw is told to cancel. Set from the signal handler (a lock-free flag, safe
// there), so that a decode on the user-interface thread cannot hold the quit back.
void stopAllDecodes() noexcept;
bool allDecodesStopped() noexcept;

// Work left to end by itself when its decode was given up (LibRaw's processing): while any
// runs, the program ends without tearing down the libraries under it.
void startAbandonableWork() noexcept;
void endAbandonableWork() noexcept;
bool abandonableWorkRunning() noexcept;

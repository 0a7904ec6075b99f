#pragma once

#include <filesystem>

// Opens a file for reading only when it is a regular file (links followed), so that a FIFO or
// a device met in a folder tree is never read and can never block. Returns a file descriptor
// with close-on-exec set, or -1. The caller closes it.
int openRegularFile(const std::filesystem::path& path);

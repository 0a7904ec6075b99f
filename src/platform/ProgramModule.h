#pragma once

#include <string>

// Loads one of the program's own modules and looks up its entry. Only the program's own places
// are searched: beside it (the build tree), then `relativeFolder` from it (its installed library
// folder); no search path from the environment can put other code in the process. A module is
// kept loaded for the life of the process. nullptr, with `error` saying why, when there is none.
void* loadProgramModule(const char* fileName, const char* relativeFolder, const char* symbol,
                        std::string& error);

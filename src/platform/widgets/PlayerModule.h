#pragma once

#include "platform/widgets/MediaOutput.h"

#include <memory>

// Makes media outputs through the player module, loaded on first use from beside the program
// (or from its installed library folder). Without the module no movie plays, and a warning says
// so once on standard error.
namespace PlayerModule {

std::unique_ptr<MediaOutput> create(QWidget* parent);

// Whether the module has been loaded by now (it is not, until the first movie is opened).
bool isLoaded();

} // namespace PlayerModule

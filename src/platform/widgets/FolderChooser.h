#pragma once
#include "platform/files/FolderItem.h"

#include <QString>

#include <functional>

// Asks the user for a folder; nullptr when cancelled.
FolderItemPtr SelectFolder(const QString& prompt = {});

// Test seam: while set, the responder answers instead of a dialog (empty = real dialogs).
void setSelectFolderResponder(std::function<FolderItemPtr()> responder);

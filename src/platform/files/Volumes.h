#pragma once

#include "platform/files/FolderItem.h"

#include <optional>
#include <string>

// Mounted file systems stand for volumes, 0-based, in /proc/self/mountinfo order. The table
// is read once and again only after the system reports a change of the mounts.
int VolumeCount();
FolderItemPtr Volume(int i);

// The volume that holds the entry: the first with the entry's own device number (no mount
// point is asked); -1 when the entry does not exist or no volume holds it.
int VolumeIndexOf(const FolderItem& entry);

// Test seam: while set, this mountinfo text is the table (empty = the system's again).
void setMountInfoForTesting(std::optional<std::string> mountinfo);

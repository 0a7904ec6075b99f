#pragma once

#include "platform/files/FolderItem.h"

// Mounted file systems stand for volumes, 0-based, in /proc/self/mounts order.
// VolumeCount() reads the mount table anew; Volume(i) uses the table of the last VolumeCount()
// (reading it if there is none), so a loop over 0..VolumeCount()-1 reads it once.
int VolumeCount();
FolderItemPtr Volume(int i);

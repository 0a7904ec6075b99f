#pragma once

#include "FolderItem.h"
#include "Picture.h"

// Decodes a picture file; nullptr when the entry is not a regular file (a FIFO or device is
// never opened), cannot be decoded, or would need more memory than the allocation limit.
// The orientation recorded in the file is not applied: the viewer turns pictures itself.
PicturePtr OpenAsPicture(const FolderItemPtr& file);

// The largest picture the decoder may allocate, in megabytes (0 = no limit).
void setImageAllocationLimitMB(int mb);

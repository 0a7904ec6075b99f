// Kept apart from the decoder so that the decoder builds without the folder model (the
// opener's fuzz target compiles it on its own).
#include "pictures/PictureDecoder.h"

PicturePtr OpenAsPicture(const FolderItemPtr& file) {
    if (!file) return nullptr;
    return decodePicture(file->nativePath(), DecodeRules{}).picture;
}

#pragma once

#include <QtGlobal>

class QIODevice;

// Where a picture file ends by its own account: a WebP file states its length in its RIFF
// header, a GIF file ends with its trailer, a HEIF or AVIF file with its last box. Decoders that
// read on to the end of the file must not be handed what lies after (padding up to any size). -1
// when the format states nothing or the file is cut short before its end. The device is left at its
// start.
qint64 statedLength(QIODevice& device);

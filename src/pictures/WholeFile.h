#pragma once

#include <QByteArray>

class QIODevice;

// Whether a picture file holds all the bytes its own structure says it holds, told without
// decoding: PNG chunks up to IEND, the RIFF length of WebP, the boxes of HEIF, AVIF and JPEG XL
// containers, the strips or tiles of a TIFF, the images of an ICO, the samples of a binary PNM
// or an uncompressed TGA, the closing brace of an XPM. The decoders of these formats refuse a
// file cut short, so a file that fails here is not shown; a check that only reads the header
// would count it as a picture. (JPEG, GIF and BMP decoders show what a cut file holds.) True
// for formats whose length cannot be told this way. `format` is the decoder's name for it
// ("png", "tiff", "heif", "jxl" ...). The device is left at its start.
bool holdsWholePicture(QIODevice& device, const QByteArray& format);

#pragma once

#include <QImage>
#include <QSize>

class CancellableFile;

// Steps that still pictures and the frames of animations go through alike.

// Reduces `image` to `wanted` by halving with exact 2x2 averages first, then area averaging.
QImage reduceSmoothly(QImage image, const QSize& wanted);

// The file ends for its decoders where the picture says it ends (see statedLength): padding
// after it, up to any size, never reaches them.
void limitToStatedLength(CancellableFile& device);

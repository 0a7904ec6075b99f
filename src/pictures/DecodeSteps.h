#pragma once

#include <QImage>
#include <QSize>

class CancellableFile;

// Steps that still pictures and the frames of animations go through alike.

// Reduces `image` to `wanted` by halving with exact 2x2 averages first, then area averaging.
QImage reduceSmoothly(QImage image, const QSize& wanted);

// A WebP file states its own length in its RIFF header; the decoder reads the whole file, so
// bytes after that length (padding up to any size) must not reach it.
void limitToStatedLength(CancellableFile& device);

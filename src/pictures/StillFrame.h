#pragma once

#include <QImage>
#include <QSize>

#include <functional>

class QIODevice;

// The first frame of an animated GIF or WebP whose canvas is too large to play, composed at
// `wanted` (the canvas scaled) without ever holding the canvas at full size: Qt's readers
// compose every frame on the whole canvas, a gigabyte for a 16384-square one. The frame is
// reduced while it is decoded, so a frame as large as the canvas costs no more. Null when the
// file is neither, is broken before its first frame ends, or `stop` says so.
QImage stillFirstFrame(QIODevice& device, QSize canvas, QSize wanted,
                       const std::function<bool()>& stop);

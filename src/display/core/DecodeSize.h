#pragma once

#include "display/core/DisplayGeometry.h"
#include "pictures/PictureDecoder.h"

#include <QSize>

// The pixel size, along the picture's own axes, that a picture must be decoded at to be drawn
// as `req` asks in `view`: the drawn size in device pixels when the picture is shown reduced,
// the full size (req.W x req.H) at actual size or when it is shown at or above full size.
QSize decodeSizeFor(const DisplayRequest& req, const ViewArea& view, double devicePixelRatio = 1.0);

// The size in device pixels, along the picture's own axes, that it is drawn at as `req` asks,
// enlarged as well as reduced: what a picture drawn from outlines is rendered at.
QSize drawnSizeFor(const DisplayRequest& req, const ViewArea& view, double devicePixelRatio = 1.0);

// The rules the viewer decodes each picture by to draw it as `base` asks in `view` (each file's
// size and orientation filled in): the EXIF orientation read from the open file, the decode
// size and the drawn size. Everything is copied: the rules run on worker threads.
DecodeRules decodeRulesFor(const DisplayRequest& base, const ViewArea& view,
                           double devicePixelRatio);

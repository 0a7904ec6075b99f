#pragma once

#include <QImage>
#include <QSize>

#include <functional>

// Asked by a library decoder with a picture's full size (as shown, after the file's own
// rotation) before any pixel is allocated; false stops the decoding there.
using AcceptSize = std::function<bool(QSize fullSize)>;

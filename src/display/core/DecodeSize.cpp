#include "display/core/DecodeSize.h"

#include <algorithm>
#include <cmath>

QSize decodeSizeFor(const DisplayRequest& req, const ViewArea& view, double devicePixelRatio) {
    const QSize full(req.W, req.H);
    if (req.W <= 0 || req.H <= 0 || req.mode == FitReal) return full;
    const DisplayGeometry g = computeDisplayGeometry(req, view);
    const double s = g.scale * std::max(devicePixelRatio, 1.0);
    if (!(s > 0.0) || s >= 1.0) return full;
    const auto side = [s](int n) { return std::clamp(static_cast<int>(std::lround(n * s)), 1, n); };
    return {side(req.W), side(req.H)};
}

/*
 * Works out how many pixels a picture needs for the current view, so that a reduced picture is not
 * decoded whole. Both size functions take their scale from computeDisplayGeometry and multiply it
 * by the device pixel ratio, counting a ratio below 1 as 1. decodeRulesFor wraps them in callbacks
 * that fill in each file's size and orientation.
 */
#include "display/core/DecodeSize.h"

#include "display/core/ExifOrientation.h"

#include <algorithm>
#include <cmath>

QSize decodeSizeFor(const DisplayRequest& req, const ViewArea& view, double devicePixelRatio) {
    const QSize full(req.W, req.H);
    if (req.W <= 0 || req.H <= 0 || req.mode == FitReal) return full;
    const DisplayGeometry g = computeDisplayGeometry(req, view);
    const double s = g.scale * std::max(devicePixelRatio, 1.0);
    // The decode size never exceeds the full size: 4000x3000 at scale 0.2 and ratio 2 gives
    // 1600x1200, while a product of 1 or more returns 4000x3000.
    if (!(s > 0.0) || s >= 1.0) return full;
    const auto side = [s](int n) { return std::clamp(static_cast<int>(std::lround(n * s)), 1, n); };
    return {side(req.W), side(req.H)};
}

QSize drawnSizeFor(const DisplayRequest& req, const ViewArea& view, double devicePixelRatio) {
    if (req.W <= 0 || req.H <= 0) return {req.W, req.H};
    const double ratio = std::max(devicePixelRatio, 1.0);
    // Actual size still follows the pixel ratio here, so 100x50 at ratio 2 is 200x100.
    const double s = (req.mode == FitReal ? 1.0 : computeDisplayGeometry(req, view).scale) * ratio;
    if (!(s > 0.0)) return {req.W, req.H};
    const auto side = [s](int n) { return std::max(static_cast<int>(std::lround(n * s)), 1); };
    return {side(req.W), side(req.H)};
}

DecodeRules decodeRulesFor(const DisplayRequest& base, const ViewArea& view,
                           double devicePixelRatio) {
    const auto request = [base](QSize full, int orientation) {
        DisplayRequest r = base;
        r.W = full.width();
        r.H = full.height();
        r.orientation = orientation;
        return r;
    };
    const double ratio = devicePixelRatio;
    DecodeRules rules;
    rules.orientation = [](QIODevice& file) { return ExifOrientation::orientationOf(file); };
    rules.pixelSize = [request, view, ratio](QSize full, int orientation) {
        return decodeSizeFor(request(full, orientation), view, ratio);
    };
    rules.drawnSize = [request, view, ratio](QSize full, int orientation) {
        return drawnSizeFor(request(full, orientation), view, ratio);
    };
    return rules;
}

/*
 * Computes where and how large a picture, the hide-mode background and the movie player appear,
 * from plain numbers and without shared state. For a picture, the EXIF and user rotations are
 * combined first, the turned bounding box is fitted to the available area, and scale, scroll
 * limits and canvas placement follow from that. Sizes switch between screen axes and the picture's
 * own axes on the way, so the order of the swaps matters.
 */
#include "display/core/DisplayGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int availableHeight(const ViewArea& view) {
    return view.fullScreen ? view.windowHeight : view.windowHeight - 30;
}

// Shrinks or enlarges w x h into AW x AH keeping its aspect.
void fitInto(int w, int h, int AW, int AH, int& FW, int& FH) {
    // e is the height at full width AW. For 400x300 in 800x570 it is 600, too tall, so the height
    // decides and the result is 760x570. Both w and h must be non-zero.
    const int e = static_cast<int>(static_cast<double>(h) * AW / w);
    if (AH < e) {
        FH = AH;
        FW = static_cast<int>(static_cast<double>(w) * AH / h);
    } else {
        FH = e;
        FW = AW;
    }
}

} // namespace

void getImageSize(int w, int h, int mode, const ViewArea& view, int& AW, int& AH, int& FW,
                  int& FH) {
    AW = view.windowWidth;
    AH = availableHeight(view);
    if (w <= 0 || h <= 0) {
        FW = FH = 0;
        return;
    }
    // Actual size crops each axis on its own, without keeping the aspect.
    if (mode == FitReal) {
        FW = std::min(w, AW);
        FH = std::min(h, AH);
    } else if (AW < w) {
        fitInto(w, h, AW, AH, FW, FH);
    } else if (AH < h) {
        // The width already fits here, and reducing the height only narrows it further.
        FH = AH;
        FW = static_cast<int>(static_cast<double>(w) * AH / h);
    } else if (mode == FitExpand) {
        fitInto(w, h, AW, AH, FW, FH);
    } else {
        FW = w;
        FH = h;
    }
}

int culcAspect(int u, int orientation, int& q) {
    static const int quarterTurns[] = {0, 0, 2, 2, 3, 1, 1, 3};
    q = orientation >= 1 && orientation <= 8 ? quarterTurns[orientation - 1] : 0;
    // A free rotation keeps index 4 and leaves q to be added to the drawing angle. Otherwise the
    // turns wrap: user index 3 with orientation 6 (q = 1) gives 0.
    if (u != 4) {
        u += q;
        if (u > 3) u -= 4;
    }
    return u;
}

QString formatRatio(double scale) {
    return QString::number(std::llround(scale * 100.0)) + QLatin1Char('%');
}

DisplayGeometry computeDisplayGeometry(const DisplayRequest& req, const ViewArea& view) {
    DisplayGeometry g;
    const int W = req.W, H = req.H, m = req.mode;
    g.r = culcAspect(req.userRotation, req.orientation, g.q);
    // Orientations 2, 4, 5 and 7 are mirror images: their quarter turns alone would show the
    // scene reversed.
    g.mirrored = req.orientation == 2 || req.orientation == 4 || req.orientation == 5 ||
                 req.orientation == 7;
    // The angle comes from userAngle, not userRotation, so the caller must keep the two in step.
    // One subtraction is enough for user angles up to a full turn: 270 + 180 degrees becomes 90.
    g.theta = g.q * kPi / 2 + req.userAngle;
    if (g.theta > kTwoPi) g.theta -= kTwoPi;

    const bool quarter = g.r == 1 || g.r == 3;
    int bw = W, bh = H;
    double k = 1.0;
    if (quarter) {
        std::swap(bw, bh);
    } else if (g.r == 4) {
        const double c = std::cos(g.theta), s = std::sin(g.theta);
        bw = static_cast<int>(std::fabs(W * c) + std::fabs(H * s));
        bh = static_cast<int>(std::fabs(W * s) + std::fabs(H * c));
        // k relates the turned box to the picture's width, so that dividing by it later leaves FW
        // / bw. For 400x300 at 45 degrees the box is 494 wide and k is 1.235; fitted to 247, the
        // scale is 247 / 400 / 1.235 = 0.5.
        k = W > 0 ? static_cast<double>(bw) / W : 1.0;
    }

    int FW = 0, FH = 0;
    getImageSize(bw, bh, m, view, g.AW, g.AH, FW, FH);
    // Without this swap FW / W would mix axes: 400x300 on its side, fitted as 150x200, must become
    // 200x150 to give scale 0.5.
    if (quarter) std::swap(FW, FH); // along the picture's own axes

    int dw = bw, dh = bh;
    if (m > 0) {
        dw = FW;
        dh = FH;
    } else if (g.r < 4) {
        dw = W;
        dh = H;
    }

    if (m > 0) {
        g.scale = W > 0 ? static_cast<double>(FW) / W : 1.0;
        if (g.r == 4 && k > 0) g.scale /= k;
        g.hasRatio = true;
        g.ratioText = formatRatio(g.scale);
        g.dragOk = false;
    } else {
        g.scale = 1.0;
    }

    if (quarter) {
        std::swap(dw, dh);
        std::swap(FW, FH); // back to screen axes
    }

    if (m == 0) {
        // Xm and Ym are zero or negative and mark the far end of scrolling. A picture 1000 wide in
        // a 600 wide area gets Xm = -400 and starts centred at Xp = -200.
        g.Xm = FW - dw;
        g.Ym = FH - dh;
        g.dragOk = (g.Xm != 0 || g.Ym != 0) && !req.isMovie;
        g.Xp = g.Xm / 2;
        g.Yp = g.Ym / 2;
        g.hasRatio = true;
        g.ratioText = QStringLiteral("100%");
    }

    g.FW = FW;
    g.FH = FH;
    g.dw = dw;
    g.dh = dh;
    g.canvasWidth = FW;
    g.canvasHeight = FH;
    g.canvasTop = (g.AH - FH) / 2;
    g.canvasLeft = (g.AW - FW) / 2;
    // A freely turned picture leaves the corners of its box uncovered, so the background is erased
    // even when the request would skip it.
    g.eraseFirst = g.r == 4 || !req.skipEraseBackground;
    if (m > 0) {
        g.centerX = dw / 2;
        g.centerY = dh / 2;
    } else {
        // This is the picture's middle at the starting scroll position: -200 + 1000 / 2 = 600 / 2.
        g.centerX = FW / 2;
        g.centerY = FH / 2;
    }
    return g;
}

BackPictGeometry computeBackPictGeometry(int W, int H, double userAngle, const ViewArea& view,
                                         bool panic) {
    BackPictGeometry g;
    const int winW = view.windowWidth, winH = view.windowHeight;
    int strip = 30;
    if (panic) {
        // Panic mode ignores the angle and covers the whole window, panel strip included; the
        // smaller ratio keeps the entire picture visible and may enlarge it.
        g.scale = W > 0 && H > 0
                      ? std::min(static_cast<double>(winW) / W, static_cast<double>(winH) / H)
                      : 1.0;
        g.width = winW;
        g.height = winH;
        g.angle = 0.0;
        strip = 0;
        g.hidesPanel = true;
    } else {
        const double c = std::cos(userAngle), s = std::sin(userAngle);
        g.angle = userAngle;
        g.width = static_cast<int>(std::fabs(W * c) + std::fabs(H * s));
        g.height = static_cast<int>(std::fabs(W * s) + std::fabs(H * c));
        // Shrink only, never enlarge the built-in picture.
        const double x = winW < g.width ? static_cast<double>(winW) / g.width : 1.0;
        const double y =
            winH - 30 < g.height && g.height > 0 ? static_cast<double>(winH - 30) / g.height : 1.0;
        g.scale = std::min(x, y);
    }
    // A box wider than the window gets a negative left and so stays centred.
    g.left = (winW - g.width) / 2;
    g.top = (winH - strip - g.height) / 2;
    return g;
}

QRect moviePlayerBounds(int baseWidth, int baseHeight, double scale, const ViewArea& view) {
    int b = static_cast<int>(baseWidth * scale);
    int d = static_cast<int>(baseHeight * scale);
    if (b <= 0 || d <= 0) { // sound only: a bar of its own
        b = 300;
        d = 10;
    }
    const int e = view.windowWidth, f = view.windowHeight - 30, c = 16;
    const int m = std::min(b, e);
    // The height is capped to leave room for the controller, and the width then follows it. A
    // 640x480 movie at scale 1 in a 1000x430 window has v = 384 and a = 512, giving a player of
    // 512x400 at (244, 0).
    const int v = static_cast<int>(std::min(static_cast<double>(d) * m / b, double(f - c)));
    const int a = static_cast<int>(static_cast<double>(b) * v / d);
    return QRect((e - a) / 2, (f - (v + c)) / 2, a, v + c);
}

#pragma once
#include <QRect>
#include <QString>

// Pure geometry of showing one picture: fitting, rotation, scale and placement.
// Every pixel value drops its fraction, as the viewer has always done.

constexpr double kPi = 3.1415926536;
constexpr double kTwoPi = 6.2831853072;

enum FittingMode { FitReal = 0, FitShrink = 1, FitExpand = 2 };

// What the picture area looks like: the window's size and whether it is full screen
// (in window mode the control panel's 30-pixel strip is not available).
struct ViewArea {
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullScreen = false;
};

// Available area (AW, AH) and fitted size (FW, FH) of a w x h picture in `mode`.
void getImageSize(int w, int h, int mode, const ViewArea& view, int& AW, int& AH, int& FW, int& FH);

// Quarter turns q that EXIF orientation asks for, and the effective rotation index
// (0 up, 1 right, 2 down, 3 left, 4 free) combining it with the user's index u.
int culcAspect(int u, int orientation, int& q);

struct DisplayGeometry {
    int r = 0;             // effective rotation index
    int q = 0;             // quarter turns from EXIF
    double theta = 0.0;    // drawing angle, radians clockwise
    bool mirrored = false; // the camera's mirrored orientations: flip before turning
    double scale = 1.0;    // s
    int AW = 0, AH = 0;    // available area
    int FW = 0, FH = 0;    // visible size, screen axes
    int dw = 0, dh = 0;    // drawn size, screen axes
    bool dragOk = false;
    int Xm = 0, Ym = 0, Xp = 0, Yp = 0; // actual size only
    bool hasRatio = false;              // RatioText changes
    QString ratioText;
    int canvasLeft = 0, canvasTop = 0, canvasWidth = 0, canvasHeight = 0;
    int centerX = 0, centerY = 0; // where the shape's centre is drawn
    bool eraseFirst = true;
};

struct DisplayRequest {
    int W = 0, H = 0; // decoded picture size
    int mode = FitExpand;
    int userRotation = 0;   // u
    double userAngle = 0.0; // a
    int orientation = 0;    // EXIF orientation o
    bool isMovie = false;   // CurMovie present
    bool skipEraseBackground = false;
};

DisplayGeometry computeDisplayGeometry(const DisplayRequest& req, const ViewArea& view);

// The scale label: scale x 100 to the nearest whole number, then "%".
QString formatRatio(double scale);

// Placement of the hide-mode background picture.
struct BackPictGeometry {
    double scale = 1.0;
    double angle = 0.0;
    int width = 0, height = 0; // the picture made for Canvas2
    int left = 0, top = 0;     // Canvas2's place
    bool hidesPanel = false;
};

// Where the movie player goes: the movie at the still picture's scale, no wider than the
// window, with room for the 16-pixel controller above the panel strip.
QRect moviePlayerBounds(int baseWidth, int baseHeight, double scale, const ViewArea& view);

BackPictGeometry computeBackPictGeometry(int W, int H, double userAngle, const ViewArea& view,
                                         bool panic);

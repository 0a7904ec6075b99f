// The hide-mode background: the built-in picture, or the panic picture in full screen.
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Rectangle.h"

#include <QPainter>

// Does nothing outside hide mode. Otherwise it lays out the source picture, paints it into a new
// picture of that size and shows it on Canvas2.
void MainWindow::optBackPict() {
    if (!BevelHide->Value()) return;
    const bool panic = PanicPicture && isFullScreenMode();
    // The panic picture is used only in full screen; a window gets the built-in one.
    PicturePtr source = panic ? PanicPicture : LumoraBackPict();
    const int W = source ? source->Width() : 0;
    const int H = source ? source->Height() : 0;
    const BackPictGeometry g =
        computeBackPictGeometry(W, H, SpinIndicator->angle, viewArea(), panic);
    if (g.hidesPanel) {
        ButtonsBackRect->hide();
        Timer2->setMode(Timer::ModeSingle);
        Timer2->Reset();
    }
    // At least one pixel each way, so a layout of size 0 still gives a picture to fill.
    auto picture = std::make_shared<Picture>(std::max(g.width, 1), std::max(g.height, 1));
    picture->image().fill(kBackgroundColour);
    if (source) {
        PixmapShape shape(source);
        shape.Rotation = g.angle;
        shape.Scale = g.scale;
        QPainter painter(&picture->image());
        // Drawn around the picture's middle: a 300 by 200 layout puts the centre at 150, 100.
        shape.drawInto(painter, g.width / 2, g.height / 2);
    }
    m_backPicture = picture;
    setControlBounds(Canvas2, QRect(g.left, g.top, g.width, g.height));
    Canvas2->setBackdrop(picture);
    Canvas2->Refresh();
}

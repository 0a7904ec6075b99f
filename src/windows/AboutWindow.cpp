/*
 * Shows a frameless box that starts as a low strip and grows downwards over its background picture
 * while a coloured band slides behind the logo's letters. Event_Activate resets the shared
 * animation state and starts two timers: one composes the band at each tick, the other adds height
 * until the full size is reached and then starts the closing timer. Hiding the box, by click or by
 * timeout, stops all three timers, so each showing has to pass through Event_Activate again.
 * Pictures and the logo mask are loaded when first needed and kept.
 */
#include "windows/AboutWindow.h"

#include "LumoraVersion.h"
#include "pictures/PictureDecoder.h"
#include "platform/Timer.h"
#include "platform/files/AppFolders.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "windows/core/WindowGeometry.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kWidth = 640;
constexpr int kStripHeight = 120;
constexpr int kBandWidth = 450;
constexpr int kBandHeight = 50;
// Height of the box when its background picture cannot be read.
constexpr int kFallbackHeight = 300;

// A QPointer turns null when its widget is deleted, so instance() then creates a new box instead
// of returning a dangling pointer.
QPointer<AboutWindow>& theInstance() {
    static QPointer<AboutWindow> window;
    return window;
}

} // namespace

AboutWindow* AboutWindow::instance() {
    QPointer<AboutWindow>& window = theInstance();
    if (!window) window = new AboutWindow;
    return window;
}

// Clears deactivated_ first, because hiding the box can have set it; otherwise the activation that
// follows show() would make event() restart the animation a second time.
void AboutWindow::showAbout() {
    AboutWindow* window = instance();
    window->deactivated_ = false;
    // The strip is set up before it appears, so the full box from last time never flashes.
    window->Event_Activate();
    window->show();
    window->raise();
    window->activateWindow();
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::NoFocus);
    // No frame, so the user cannot resize it; only the unrolling changes the height.
    setFixedWidth(kWidth);
    resize(kWidth, kStripHeight);
    // Where a modal dialog goes: centred across the screen, near its top.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Event_Activate later replaces only the vertical position and keeps this x.
    move(screen.left() + (screen.width() - kWidth) / 2, screen.top() + 40);

    Canvas1 = new Canvas(this);
    // Centred in the box: 95 + 450 leaves 95 on the right. The version line below is centred too,
    // with 245 on both sides.
    Canvas1->setGeometry(95, 14, kBandWidth, kBandHeight);
    // The band is masked by the logo: around the letters the window's picture shows.
    Canvas1->setAttribute(Qt::WA_OpaquePaintEvent, false);
    Canvas1->setEraseColor(Qt::transparent);
    // Presses on the logo stay with the canvas and do not reach mousePressEvent, so they do not
    // close the box. The version line is set up the same way.
    Canvas1->setAttribute(Qt::WA_NoMousePropagation);
    Canvas1->setAccessibleName(QStringLiteral("Lumora ロゴ"));

    VerText = new Label(this);
    VerText->setGeometry(245, 70, 150, 25);
    VerText->setAlignment(Qt::AlignCenter);
    VerText->setTextColor(QColor(0x00, 0x33, 0x99));
    VerText->setFontSize(14);
    QFont bold = VerText->font();
    bold.setBold(true);
    VerText->setFont(bold);
    VerText->setAttribute(Qt::WA_NoMousePropagation);

    // The periods are in milliseconds. The timers get their running modes in Event_Activate, not
    // here.
    Timer1 = new Timer(this);
    Timer1->setPeriod(20);
    Timer1->Action = [this](Timer* t) { Timer1_Action(t); };
    Timer2 = new Timer(this);
    Timer2->setPeriod(1);
    Timer2->Action = [this](Timer* t) { Timer2_Action(t); };
    Timer3 = new Timer(this);
    Timer3->setPeriod(10000);
    Timer3->Action = [this](Timer* t) { Timer3_Action(t); };
}

void AboutWindow::Event_Activate() {
    aboutDir = true;
    aboutX = 0;
    // Each start gets a new, fully transparent band of the same size as the logo mask, so the mask
    // covers every pixel of it.
    QImage band(kBandWidth, kBandHeight, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    aboutPict = std::make_shared<Picture>(std::move(band));
    VerText->setText(QStringLiteral("Version ") + QStringLiteral(LUMORA_VERSION));

    // The top is worked out from the full height, not the strip's, so the place suits the unrolled
    // box. When aboutTop gives no value, the box stays where it is.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (const auto top = WindowGeometry::aboutTop(screen.height(), backHeight()))
        move(x(), screen.top() + *top);
    // Must precede the unrolling, which takes the current height as its starting point.
    resize(kWidth, kStripHeight);
    incGain = 1.0;

    // Timer3 stays off until Timer2_Action finds the unrolling done, so its ten seconds do not
    // include the unrolling.
    Timer1->setMode(Timer::ModeMultiple);
    Timer2->setMode(Timer::ModeMultiple);
    Timer3->setMode(Timer::ModeOff);
    for (Timer* t : {Timer1, Timer2, Timer3})
        t->Reset();
}

bool AboutWindow::Event_MouseDown(int, int) {
    hide();
    return false;
}

void AboutWindow::Timer1_Action(Timer*) {
    if (!aboutPict) return; // not activated yet
    QImage& band = aboutPict->image();
    QPainter p(&band);
    // Source mode makes the transparent fill really erase the last frame; with the default mode,
    // painting transparent pixels would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(band.rect(), Qt::transparent);
    if (PicturePtr back = LumoraLogoBack()) p.drawImage(aboutX, 0, back->image());
    // DestinationIn keeps what is already drawn in proportion to the mask's alpha, which cuts the
    // band into the shape of the letters. It must therefore come after the band is drawn.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, logoMask());
    // Painting on the image ends before the canvas is given the picture.
    p.end();
    Canvas1->setBackdrop(aboutPict);

    // The position moves on after drawing, so the first frame after a start shows the band at 0.
    const WindowGeometry::BandStep next = WindowGeometry::bandStep(aboutX, aboutDir);
    aboutX = next.x;
    aboutDir = next.leftward;
}

// The window's own height is the progress counter: each step derives the next height from it and
// from incGain. Since paintEvent draws the picture unscaled from the top, a taller window simply
// uncovers more of it.
void AboutWindow::Timer2_Action(Timer*) {
    const WindowGeometry::UnrollStep step =
        WindowGeometry::unrollStep(incGain, height(), backHeight());
    incGain = step.gain;
    resize(kWidth, step.height);
    if (step.done) {
        Timer2->setMode(Timer::ModeOff);
        Timer3->setMode(Timer::ModeSingle);
    }
}

void AboutWindow::Timer3_Action(Timer*) {
    hide();
}

PicturePtr AboutWindow::LumoraAboutBackPict() {
    return builtin(aboutBack_, "LumoraAboutBackPict.jpg");
}

PicturePtr AboutWindow::LumoraLogoBack() {
    return builtin(logoBack_, "LumoraLogoBack.jpg");
}

PicturePtr AboutWindow::LumoraLogo() {
    return builtin(logo_, "LumoraLogo.jpg");
}

// cache refers to the member that belongs to the picture, so a successful read is stored there
// directly. The result can be null, and callers have to check it.
PicturePtr AboutWindow::builtin(PicturePtr& cache, const char* fileName) {
    if (cache) return cache;
    // A failed read is tried again next time.
    if (FolderItemPtr folder = ResourcesFolder())
        cache = OpenAsPicture(folder->TrueChild(QString::fromLatin1(fileName)));
    return cache;
}

// Both the placement and the end of the unrolling use this height, so the box also works without
// its picture.
int AboutWindow::backHeight() {
    PicturePtr back = LumoraAboutBackPict();
    return back && back->Height() > 0 ? back->Height() : kFallbackHeight;
}

const QImage& AboutWindow::logoMask() {
    if (!logoMask_.isNull()) return logoMask_;
    // As with any mask, black lets the picture through and white hides it.
    logoMask_ = QImage(kBandWidth, kBandHeight, QImage::Format_ARGB32_Premultiplied);
    logoMask_.fill(Qt::transparent);
    PicturePtr logo = LumoraLogo();
    // Without the logo the mask stays fully transparent, and no part of the band shows.
    if (!logo) return logoMask_;
    const QImage grey = logo->image().convertToFormat(QImage::Format_Grayscale8);
    // The smaller of the two sizes bounds both loops; a logo smaller than the band leaves the rest
    // of the mask transparent. Grey 0 becomes alpha 255, grey 200 becomes 55 and grey 255 becomes
    // 0.
    for (int y = 0; y < std::min(kBandHeight, grey.height()); ++y) {
        const uchar* in = grey.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(logoMask_.scanLine(y));
        for (int x = 0; x < std::min(kBandWidth, grey.width()); ++x)
            out[x] = qRgba(0, 0, 0, 255 - in[x]);
    }
    return logoMask_;
}

bool AboutWindow::event(QEvent* e) {
    // Coming back to the box after another window was active starts it anew.
    if (e->type() == QEvent::WindowDeactivate) {
        deactivated_ = true;
    } else if (e->type() == QEvent::WindowActivate && deactivated_ && isVisible()) {
        // Cleared so that one return to the box causes one restart.
        deactivated_ = false;
        Event_Activate();
    }
    return QWidget::event(e);
}

void AboutWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PicturePtr back = LumoraAboutBackPict();
    if (back && !back->image().isNull())
        p.drawImage(0, 0, back->image());
    else
        p.fillRect(rect(), Qt::white);
    // Without a title bar the box needs an edge of its own.
    p.setPen(QColor(0x55, 0x4c, 0xb0));
    // A one-pixel outline drawn with drawRect reaches one pixel beyond the rectangle's width and
    // height, so without the adjustment the right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
    event->accept();
}

void AboutWindow::hideEvent(QHideEvent* event) {
    // A hidden box has nothing to animate; the next showing restarts everything.
    for (Timer* t : {Timer1, Timer2, Timer3})
        t->setMode(Timer::ModeOff);
    QWidget::hideEvent(event);
}

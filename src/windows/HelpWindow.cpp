#include "windows/HelpWindow.h"

#include "LumoraVersion.h"
#include "pictures/PictureDecoder.h"
#include "platform/DenseArt.h"
#include "platform/files/AppFolders.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/ScrollBar.h"
#include "windows/core/WindowGeometry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace {

// Initial size of the window and of the manual's visible area.
constexpr int kInitialWidth = 483;
constexpr int kInitialHeight = 670;
constexpr int kTitleHeight = 50;
constexpr int kAreaWidth = 468;
constexpr int kAreaHeight = 600;
constexpr int kBarWidth = 16;
constexpr int kMinimumHeight = 150; // the title, the version line and a little of the manual
// Distances to the bottom edge of the controls that follow it.
constexpr int kAreaBottomGap = kInitialHeight - kTitleHeight - kAreaHeight;
constexpr int kVersionBottomGap = kInitialHeight - 655;

// The manual is made twice as dense too, so its text is as sharp as the window's own.
PicturePtr resourcePicture(const char* fileName, qreal ratio) {
    return openDenseArt(ResourcesFolder(), QString::fromLatin1(fileName), ratio);
}

void whiteBox(Rectangle* r) {
    r->setFillColor(Qt::white);
    r->setBorderWidth(1);
    r->setBorderColor(Qt::white);
}

QPointer<HelpWindow>& theInstance() {
    static QPointer<HelpWindow> window;
    return window;
}

} // namespace

HelpWindow* HelpWindow::instance() {
    QPointer<HelpWindow>& window = theInstance();
    if (!window) {
        window = new HelpWindow;
        // Leaving the program closes the window for good; until then closing only hides it.
        connect(qApp, &QCoreApplication::aboutToQuit, window, &HelpWindow::closeForGood);
    }
    return window;
}

void HelpWindow::showHelp() {
    HelpWindow* window = instance();
    window->show();
    window->raise();
    window->activateWindow();
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    // An open manual must not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    resize(kInitialWidth, kInitialHeight);
    setMinimumHeight(kMinimumHeight);

    TitleBack = new Rectangle(this);
    TitleBack->setGeometry(0, 0, kInitialWidth, kTitleHeight);
    whiteBox(TitleBack);

    Canvas1 = new Canvas(TitleBack);
    Canvas1->setGeometry(72, 10, 374, 35);
    Canvas1->setBackdrop(resourcePicture("LumoraHelpPictA.jpg", devicePixelRatioF()));
    Canvas1->setAccessibleName(QString::fromUtf8("操作説明のタイトル"));

    TableBack = new Rectangle(this);
    TableBack->setGeometry(0, kTitleHeight, kAreaWidth, kAreaHeight);
    whiteBox(TableBack);

    Canvas2 = new Canvas(TableBack);
    Canvas2->setGeometry(0, 0, kAreaWidth, kAreaHeight);
    Canvas2->setEraseColor(Qt::white);
    Canvas2->setBackdrop(resourcePicture("LumoraHelpPictK.png", devicePixelRatioF()));
    Canvas2->setAccessibleName(QString::fromUtf8("操作説明"));
    Canvas2->MouseWheel = [this](int x, int y, int dx, int dy) {
        return Canvas2_MouseWheel(x, y, dx, dy);
    };

    ScrollBar1 = new ScrollBar(this);
    ScrollBar1->setGeometry(kAreaWidth, kTitleHeight, kBarWidth, kAreaHeight);
    ScrollBar1->setMinimum(0);
    ScrollBar1->setMaximum(100);
    ScrollBar1->setValue(0);
    ScrollBar1->setLineStep(1);
    ScrollBar1->setPageStep(20);
    ScrollBar1->ValueChanged = [this] { ScrollBar1_ValueChanged(); };
    ScrollBar1->setAccessibleName(QString::fromUtf8("操作説明のスクロール"));

    versionText = new Label(this);
    versionText->setGeometry(7, 655, 452, 16);
    versionText->setAlignment(Qt::AlignCenter);
    versionText->setTextColor(Qt::black);

    laidOutHeight_ = kInitialHeight;
    Event_Open();
}

void HelpWindow::Event_Open() {
    // Without its picture the manual keeps the initial size of its area.
    PicturePtr manual = Canvas2->Backdrop();
    const bool hasManual = manual && !manual->image().isNull();
    const int p = hasManual ? manual->Width() : kAreaWidth;
    const int manualHeight = hasManual ? manual->Height() : kAreaHeight;
    Canvas2->resize(p, manualHeight);

    ScrollBar1->move(p, ScrollBar1->y());

    const int width = p + ScrollBar1->width();
    setMinimumWidth(width);
    setMaximumWidth(width);
    resize(width, height());

    TitleBack->resize(width, TitleBack->height());
    TableBack->resize(p, TableBack->height());
    versionText->resize(width - 14, versionText->height());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen.left() + WindowGeometry::helpWindowLeft(screen.width(), width),
                screen.top() + 45, width, height());

    setWindowTitle(QString::fromUtf8("操作説明"));
    versionText->setText(QStringLiteral("Lumora  Ver") + QStringLiteral(LUMORA_VERSION));
    updateScrollable();
    ScrollRefresh();
}

void HelpWindow::Event_Resized() {
    if (const auto step = WindowGeometry::manualPageStep(ScrollBar1->Maximum(), TableBack->height(),
                                                         Canvas2->height()))
        ScrollBar1->setPageStep(*step);
    updateScrollable();
    ScrollRefresh();
}

bool HelpWindow::Event_CancelClose(bool appQuitting) {
    if (appQuitting) return false;
    hide();
    return true;
}

void HelpWindow::ScrollBar1_ValueChanged() {
    ScrollRefresh();
}

bool HelpWindow::Canvas2_MouseWheel(int, int, int, int deltaY) {
    ScrollBar1->setValue(ScrollBar1->Value() + deltaY);
    return false;
}

void HelpWindow::ScrollRefresh() {
    const int top =
        WindowGeometry::manualTop(ScrollBar1->y(), Canvas2->height(), TableBack->height(),
                                  ScrollBar1->Value(), ScrollBar1->Maximum());
    // Canvas2 lives inside TableBack, so its own top is relative to the area.
    Canvas2->move(Canvas2->x(), top - TableBack->y());
}

void HelpWindow::closeForGood() {
    quitting_ = true;
    close();
}

int HelpWindow::canvas2Top() const {
    return TableBack->y() + Canvas2->y();
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(quitting_))
        event->ignore();
    else
        event->accept();
}

// Escape and Ctrl+W close the manual as its close box does (it is only hidden).
void HelpWindow::keyPressEvent(QKeyEvent* event) {
    const bool ctrlW = event->key() == Qt::Key_W &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (event->key() == Qt::Key_Escape || ctrlW || event->matches(QKeySequence::Close)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (event->size().height() == laidOutHeight_) return;
    laidOutHeight_ = event->size().height();
    layoutBottomAnchored();
    Event_Resized();
}

void HelpWindow::layoutBottomAnchored() {
    const int h = height();
    const int areaHeight = std::max(0, h - kTitleHeight - kAreaBottomGap);
    TableBack->resize(TableBack->width(), areaHeight);
    ScrollBar1->resize(ScrollBar1->width(), areaHeight);
    versionText->move(versionText->x(), h - kVersionBottomGap);
}

void HelpWindow::updateScrollable() {
    // A manual that fits its area has nothing to scroll; the bar then does nothing.
    ScrollBar1->setEnabled(WindowGeometry::manualScrolls(Canvas2->height(), TableBack->height()));
}

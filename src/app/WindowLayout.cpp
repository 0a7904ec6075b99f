// The main window's controls: their places, anchors, captions and design states.
#include "app/MainWindow.h"

#include "app/core/StartupTrace.h"
#include "commands/MenuBar.h"
#include "commands/core/InputQueue.h"
#include "display/SpinCircle.h"
#include "display/core/DisplayGeometry.h"
#include "folder/FolderRefPopupMenu.h"
#include "pictures/PictureLoader.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/MoviePlayer.h"
#include "platform/widgets/Oval.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Rectangle.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/UpDownArrows.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>

// Builds the window's content area, controls and timers, then keeps the controls in place as the
// content changes size. The constructor makes the menu bar and content widget first, then the
// controls, timers and handlers, and ends with Event_Open(). Positions are written in content
// coordinates for a 1164 by 670 design; place() converts each one to its parent's coordinates and
// records the control with its anchors in m_placed. From then on eventFilter() measures each
// content resize against m_lastContentSize and passes the difference to applyAnchors(), which
// reads and writes through controlBounds() and setControlBounds(). A parent has to be placed
// before its children, both when the window is built and when it is resized.
const QColor MainWindow::kBackgroundColour(0xee, 0xee, 0xee);

namespace {

const QColor kWhite(0xff, 0xff, 0xff);
const QColor kBlack(0x00, 0x00, 0x00);

QString helpLines(std::initializer_list<const char*> lines) {
    QStringList out;
    for (const char* line : lines)
        out << QString::fromUtf8(line);
    return out.join(QLatin1Char('\n'));
}

void styleRect(Rectangle* r, QColor fill, QColor border) {
    r->setFillColor(fill);
    r->setBorderWidth(1);
    r->setBorderColor(border);
}

// The name assistive technology reads for a control that has no help tag to name it.
void speak(QWidget* control, const QString& name) {
    control->setAccessibleName(name);
}
// Takes the Japanese literals used below, which have to be read as UTF-8 to come out right.
void speak(QWidget* control, const char* name) {
    speak(control, QString::fromUtf8(name));
}

void styleRound(RoundRectangle* r, QColor border) {
    r->setFillColor(kWhite);
    r->setBorderWidth(1);
    r->setBorderColor(border);
    r->setCornerSize(8, 8);
}

} // namespace

MainWindow::MainWindow() : m_input(std::make_unique<InputQueue>()) {
    // The menu bar and window settings first, then the controls in table order, then the
    // open handler.
    Menu = new MenuBar(this);
    // The window takes ownership of the menu bar here.
    setMenuBar(Menu);
    // Shortcuts of a hidden menu bar do not fire: the window carries the actions too.
    for (QAction* action : Menu->allItems())
        addAction(action);
    // Without this attribute Qt sends the window no input method events.
    setAttribute(Qt::WA_InputMethodEnabled);
    m_content = new QWidget(this);
    // A child widget paints its palette's Window colour only when it fills its own background, so
    // the palette set below needs this.
    m_content->setAutoFillBackground(true);
    QPalette pal = m_content->palette();
    pal.setColor(QPalette::Window, kBackgroundColour);
    m_content->setPalette(pal);
    m_content->setMinimumSize(285, 128);
    m_content->setMaximumSize(32000, 32000);
    setCentralWidget(m_content);
    // Installed before the first resize, so the step from the design size to the real size passes
    // through eventFilter() too.
    m_content->installEventFilter(this);
    setWindowTitle(QString());
    setFocusPolicy(Qt::StrongFocus);
    setContentSize(1164, 670);
    // The size the coordinates in createControls() are written for. The first resize is measured
    // from it: a content area that comes up 640 high gives dh = -30, and the bottom-anchored
    // controls move up by 30.
    m_lastContentSize = QSize(1164, 670);
    // The main window's layout sizes its central widget only once it runs; until then
    // contentSize() and viewArea() would report the widget's default size.
    m_content->resize(1164, 670);

    StartupTrace::mark("menu bar made");
    createControls();
    StartupTrace::mark("controls made");
    createTimers();
    connectHandlers();
    // Has to come after the controls and timers: it reads AliasCheck, AppCheck and Slider1 and
    // sets Timer1's period.
    Event_Open();
    StartupTrace::mark("window opened");
}

// Destroying m_input needs InputQueue as a complete type, which this file has through its header.
MainWindow::~MainWindow() = default;

QSize MainWindow::contentSize() const {
    return m_content->size();
}

// The window is made taller than the content by the menu bar's height. The size hint is used
// because the bar may not have been laid out yet. With a bar 24 high, a content height of 670 asks
// for a window height of 694; with a hidden bar it asks for 670.
void MainWindow::setContentSize(int w, int h) {
    const int menuHeight = Menu && !Menu->isHidden() ? Menu->sizeHint().height() : 0;
    resize(w, h + menuHeight);
}

// Measured on the content widget, so the menu bar's height is not part of the view.
ViewArea MainWindow::viewArea() const {
    ViewArea v;
    v.windowWidth = m_content->width();
    v.windowHeight = m_content->height();
    v.fullScreen = isFullScreenMode();
    return v;
}

// Gives a control's place in content coordinates however deeply it is nested, by mapping its
// parent's origin up to the content widget. FolderPopup[0] lies at (22, 4) inside its group at
// (585, 642), so the result starts at (607, 646). In a window that is not a QMainWindow the window
// itself is the reference.
QRect MainWindow::controlBounds(const QWidget* control) {
    const QWidget* top = control->window();
    const QWidget* content = qobject_cast<const QMainWindow*>(top)
                                 ? qobject_cast<const QMainWindow*>(top)->centralWidget()
                                 : top;
    const QPoint origin =
        control->parentWidget() ? control->parentWidget()->mapTo(content, QPoint()) : QPoint();
    return control->geometry().translated(origin);
}

// The inverse of controlBounds(): takes content coordinates and subtracts the parent's present
// origin. BaseBack asks for (440, 642) inside ButtonsBackRect at (0, 641) and is set to (440, 1).
// The parent must already be in its final place, or the child lands off by the distance the parent
// still has to move.
void MainWindow::setControlBounds(QWidget* control, const QRect& windowRect) {
    QWidget* parent = control->parentWidget();
    const QPoint origin =
        parent && parent != m_content ? parent->mapTo(m_content, QPoint()) : QPoint();
    control->setGeometry(windowRect.translated(-origin));
}

// The origin comes from the control's own parent widget, not from the parent argument. Controls
// take no focus, so clicking one leaves the keyboard with the window. The order of calls is kept
// in m_placed, and applyAnchors() relies on it.
void MainWindow::place(QWidget* control, QWidget* parent, int left, int top, int width, int height,
                       int anchors) {
    Q_UNUSED(parent);
    setControlBounds(control, QRect(left, top, width, height));
    control->setFocusPolicy(Qt::NoFocus);
    m_placed.push_back({control, anchors});
}

// Keeps each anchored control's distance to the window edges it is anchored to. All new
// bounds are worked out from the old ones first, since moving a parent moves its children.
void MainWindow::applyAnchors(int dw, int dh) {
    std::vector<QRect> bounds;
    bounds.reserve(m_placed.size());
    // Unanchored controls are measured too, so that bounds and m_placed share the same index.
    for (const Placed& p : m_placed)
        bounds.push_back(controlBounds(p.control));
    for (size_t i = 0; i < m_placed.size(); ++i) {
        const int a = m_placed[i].anchors;
        if (a == 0) continue; // keeps its place relative to its parent
        QRect& r = bounds[i];
        // Both edges anchored stretches the control, the right edge alone moves it, and otherwise
        // its left and width stay. With dw = 100, Canvas1 widens from 1164 to 1264, RatioBackRect
        // moves from 1005 to 1105, and BaseBack stays at 440. The width stops at zero, since a
        // negative one would make an invalid rectangle.
        if ((a & AnchorL) && (a & AnchorR))
            r.setWidth(std::max(0, r.width() + dw));
        else if (a & AnchorR)
            r.translate(dw, 0);
        // The same rule vertically: with dh = -30, Canvas1 shrinks from 640 to 610 and
        // ButtonsBackRect moves from 641 to 611.
        if ((a & AnchorT) && (a & AnchorB))
            r.setHeight(std::max(0, r.height() + dh));
        else if (a & AnchorB)
            r.translate(0, dh);
    }
    // Written in the order of placing, so a parent already has its new position when its children
    // are converted. With dh = -30 ButtonsBackRect goes to 611 first; BaseBack's new top of 612
    // then becomes 1 inside it, as before. The other way round it would be set against the old
    // 641.
    for (size_t i = 0; i < m_placed.size(); ++i)
        if (m_placed[i].anchors != 0) setControlBounds(m_placed[i].control, bounds[i]);
}

// The content area follows the window and the menu bar; the controls follow the content.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter runs before the widget handles the event, so these marks are taken as the
    // painting begins.
    if (event->type() == QEvent::Paint) {
        if (watched == m_content) StartupTrace::markOnce("first paint");
        if (watched == Canvas1 && Canvas1->Backdrop()) StartupTrace::markOnce("picture painted");
    }
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* move = static_cast<QMouseEvent*>(event);
        // Compared in global coordinates, because the local position differs for each widget the
        // same move is passed to.
        const QPoint global = move->globalPosition().toPoint();
        // A move passed on from a child to its parents is one move.
        if (widget && widget->window() == this &&
            (move->timestamp() != m_lastMoveTime || global != m_lastMovePos)) {
            m_lastMoveTime = move->timestamp();
            m_lastMovePos = global;
            // Event_MouseMove() gets content coordinates whichever control the pointer is over.
            const QPoint p = m_content->mapFromGlobal(global);
            Event_MouseMove(p.x(), p.y());
        }
    } else if (watched == m_content && event->type() == QEvent::MouseButtonPress) {
        // The watched widget is the content itself, so the event's own position needs no mapping.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        Event_MouseDown(p.x(), p.y());
    }
    if (watched == m_content && event->type() == QEvent::Resize) {
        const QSize now = m_content->size();
        // A resize event can report the size already laid out for; it moves nothing and raises no
        // Event_Resized().
        if (now != m_lastContentSize) {
            const int dw = now.width() - m_lastContentSize.width();
            const int dh = now.height() - m_lastContentSize.height();
            // Stored before anything moves, so a further resize raised by the calls below is
            // measured from this size and no difference is applied twice.
            m_lastContentSize = now;
            applyAnchors(dw, dh);
            Event_Resized();
        }
    }
    // The handlers above only observe; the base class's answer decides whether the event goes on
    // to the widget.
    return QMainWindow::eventFilter(watched, event);
}

// In full screen the window keeps the screen's size: a resize away from it is refused.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Only a step from the screen's size to another one is undone, so growing into full screen
    // passes. The setGeometry() below raises a second resize whose old size is the refused one, so
    // this test fails and the correction does not repeat.
    if (m_fullScreen && event->oldSize() == screen.size() && event->size() != screen.size()) {
        fullScreenResized = true;
        setGeometry(screen);
    }
}

void MainWindow::createControls() {
    QWidget* w = m_content;
    constexpr int L = AnchorL, T = AnchorT, R = AnchorR, B = AnchorB;

    // Later siblings lie above earlier ones, so Canvas2 is made first to stay behind Canvas1,
    // which covers its place when shown.
    Canvas2 = new Canvas(w);
    place(Canvas2, w, 400, 200, 360, 205, B);
    Canvas2->setEnabled(false);
    Canvas2->setEraseColor(kBackgroundColour);
    Canvas2->setBackdrop(LumoraBackPict());
    speak(Canvas2, "背景画像");

    Canvas1 = new Canvas(w);
    place(Canvas1, w, 0, 0, 1164, 640, L | T | R | B);
    Canvas1->setEraseColor(kBackgroundColour);
    Canvas1->setUseFocusRing(true);
    Canvas1->hide();
    speak(Canvas1, "画像");

    MainMoviePlayer = new MoviePlayer(w);
    // Without anchors and directly on the content, it is left where it is by applyAnchors() when
    // the window is resized.
    place(MainMoviePlayer, w, 305, 547, 100, 100, 0);
    MainMoviePlayer->hide();
    speak(MainMoviePlayer, "動画プレーヤー");

    ButtonsBackRect = new Rectangle(w);
    place(ButtonsBackRect, w, 0, 641, 1164, 30, L | R | B);
    styleRect(ButtonsBackRect, kWhite, kWhite);
    ButtonsBackRect->MouseMove = [this](int, int) { moveInsideControl = true; };
    ButtonsBackRect->MouseExit = [this] { moveInsideControl = false; };

    BaseBack = new RoundRectangle(ButtonsBackRect);
    place(BaseBack, ButtonsBackRect, 440, 642, 124, 26, B);
    styleRound(BaseBack, QColor(0x00, 0x00, 0xff));

    BasePopup = new PopupMenu(BaseBack);
    place(BasePopup, BaseBack, 480, 646, 80, 14, B);
    BasePopup->setFontSize(9);
    BasePopup->AddRow(QStringLiteral("---===<<< Change Base >>>===---"));
    BasePopup->setHelpTag(QString::fromUtf8("<<<基準フォルダ変更>>>"));

    AliasCheck = new CheckBox(BaseBack);
    place(AliasCheck, BaseBack, 460, 647, 16, 16, B);
    AliasCheck->setFontSize(10);
    AliasCheck->setHelpTag(helpLines({"【エイリアスの解決】", "自動マウントに注意!!"}));

    AppCheck = new CheckBox(BaseBack);
    place(AppCheck, BaseBack, 442, 647, 16, 16, B);
    AppCheck->setFontSize(10);
    AppCheck->setHelpTag(helpLines({"【Application内部検索】", "パッケージ内部を検索する"}));

    // Both calls use ButtonsBackRect as a parent, so it has to exist and be placed by now.
    createFolderChain();
    createPanelButtons();
}

void MainWindow::createFolderChain() {
    constexpr int B = AnchorB;
    // Created from the deepest level down, so level 0 (leftmost) lies on top.
    for (int i = 6; i >= 0; --i) {
        FolderGroup[i] = new RoundRectangle(ButtonsBackRect);
        // Groups are 56 wide at steps of 60, leaving gaps of 4. Level 6 starts at 945 and ends at
        // 1001, just short of RatioBackRect at 1005 in the design size.
        place(FolderGroup[i], ButtonsBackRect, 585 + 60 * i, 642, 56, 26, B);
        styleRound(FolderGroup[i], i == 0 ? QColor(0xff, 0x00, 0x00) : kBlack);
        // Hiding a group hides the popup and checkbox inside it as well.
        if (i > 0) FolderGroup[i]->hide();

        FolderPopup[i] = new FolderRefPopupMenu(FolderGroup[i]);
        place(FolderPopup[i], FolderGroup[i], 607 + 60 * i, 646, 30, 14, B);
        FolderPopup[i]->setFontSize(9);

        FolderCheck[i] = new CheckBox(FolderGroup[i]);
        place(FolderCheck[i], FolderGroup[i], 587 + 60 * i, 647, 16, 16, B);
        FolderCheck[i]->setFontSize(12);
        FolderCheck[i]->setValue(true);
        // The spoken levels count from 1, so index 0 is read as level 1.
        speak(FolderPopup[i], QString::fromUtf8("フォルダ 第%1階層").arg(i + 1));
        speak(FolderCheck[i], QString::fromUtf8("第%1階層を使う").arg(i + 1));
    }
}

void MainWindow::createPanelButtons() {
    constexpr int R = AnchorR, B = AnchorB;
    // The button pointer is passed by reference, so the new button is stored straight into the
    // window's member.
    auto bevel = [this](BevelButton*& b, QWidget* parent, int left, int width, const char* caption,
                        bool toggle) {
        b = new BevelButton(parent);
        place(b, parent, left, 645, width, 20, AnchorB);
        b->setButtonType(toggle ? BevelButton::Toggle : BevelButton::Push);
        b->setFontSize(10);
        b->setCaption(QString::fromUtf8(caption));
    };
    // The toggles keep a pressed state that other methods drive: changeNBbtnState() sets it on
    // BevelN and BevelB during a search, and initButtons() clears it on the four automatic moves.
    // The two end buttons are plain pushes.
    bevel(BevelTop, ButtonsBackRect, 267, 18, "|<", false);
    bevel(BevelAllBack, ButtonsBackRect, 288, 20, "<<<", true);
    bevel(BevelBW, ButtonsBackRect, 311, 18, "<<", true);
    bevel(BevelB, ButtonsBackRect, 332, 18, "<", true);
    bevel(BevelN, ButtonsBackRect, 353, 18, ">", true);
    bevel(BevelFW, ButtonsBackRect, 374, 18, ">>", true);
    bevel(BevelAll, ButtonsBackRect, 395, 20, ">>>", true);
    bevel(BevelLast, ButtonsBackRect, 418, 18, ">|", false);
    speak(BevelTop, "最初のファイルへ");
    speak(BevelAllBack, "フォルダをまたいで後ろへ自動送り");
    speak(BevelBW, "フォルダ内で後ろへ自動送り");
    speak(BevelB, "前のファイル");
    speak(BevelN, "次のファイル");
    speak(BevelFW, "フォルダ内で前へ自動送り");
    speak(BevelAll, "フォルダをまたいで前へ自動送り");
    speak(BevelLast, "最後のファイルへ");

    // Made after the folder chain, so it lies on top when a narrower window slides it left. At a
    // width of 1064 it starts at 905 and covers level 6 and part of level 5.
    RatioBackRect = new Rectangle(ButtonsBackRect);
    place(RatioBackRect, ButtonsBackRect, 1005, 642, 159, 27, R | B);
    styleRect(RatioBackRect, kWhite, kWhite);

    FileBack = new RoundRectangle(RatioBackRect);
    place(FileBack, RatioBackRect, 1024, 642, 90, 26, R | B);
    styleRound(FileBack, QColor(0x00, 0xff, 0x00));

    FilePopup = new FolderRefPopupMenu(FileBack);
    place(FilePopup, FileBack, 1029, 646, 80, 14, R | B);
    FilePopup->setFontSize(9);
    speak(FilePopup, "ファイル");

    RatioText = new Label(RatioBackRect);
    place(RatioText, RatioBackRect, 1116, 651, 32, 14, R | B);
    RatioText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    RatioText->setTextColor(QColor(0x33, 0x00, 0xcc));
    RatioText->setFontSize(10);

    KindMark = new Oval(RatioBackRect);
    // No anchors needed: RatioBackRect follows the right edge and carries the mark with it.
    place(KindMark, RatioBackRect, 1152, 644, 10, 10, 0);
    KindMark->setFillColor(kWhite);
    KindMark->setBorderWidth(1);
    KindMark->setBorderColor(kBlack);
    KindMark->setHelpTag(helpLines({"画像種別", "白：通常", "緑：ドラッグ可能", "赤：動画"}));

    UpDownArrows1 = new UpDownArrows(RatioBackRect);
    place(UpDownArrows1, RatioBackRect, 1006, 644, 13, 24, 0);
    speak(UpDownArrows1, "繰り返す階層");

    LeftButtonsBack = new Rectangle(ButtonsBackRect);
    place(LeftButtonsBack, ButtonsBackRect, 0, 642, 267, 27, B);
    styleRect(LeftButtonsBack, kWhite, kWhite);

    auto iconButton = [this](BevelButton*& b, int left, bool toggle, PicturePtr icon,
                             const char* help) {
        b = new BevelButton(LeftButtonsBack);
        place(b, LeftButtonsBack, left, 645, 20, 20, AnchorB);
        b->setButtonType(toggle ? BevelButton::Toggle : BevelButton::Push);
        b->setFontSize(10);
        b->setIcon(icon);
        b->setHelpTag(QString::fromUtf8(help));
    };

    BevelFit = new BevelButton(LeftButtonsBack);
    place(BevelFit, LeftButtonsBack, 168, 645, 35, 20, B);
    BevelFit->setButtonType(BevelButton::Push);
    BevelFit->setFontSize(10);
    for (const char* row : {"Real", "Fit", "Expand"})
        BevelFit->AddMenuRow(QString::fromLatin1(row));
    // The menu value and the caption are set separately, so the caption below has to name the row
    // chosen here.
    BevelFit->setMenuValue(FitExpand);
    BevelFit->setCaption(QStringLiteral("Expand"));
    BevelFit->setHelpTag(QString::fromUtf8("拡大縮小"));

    BevelRotate = new BevelButton(LeftButtonsBack);
    place(BevelRotate, LeftButtonsBack, 229, 645, 35, 20, B);
    BevelRotate->setButtonType(BevelButton::Push);
    BevelRotate->setFontSize(10);
    for (const char* row : {"Up", "Right", "Down", "Left", "(Free)"})
        BevelRotate->AddMenuRow(QString::fromLatin1(row));
    BevelRotate->setMenuValue(0);
    BevelRotate->setCaption(QStringLiteral("Up"));
    BevelRotate->setHelpTag(QString::fromUtf8("方向"));

    iconButton(BevelFullScreen, 48, true, ToWin16(), "ウィンドウ表示");
    iconButton(BevelQuit, 2, false, Quit16(), "終了");

    Label1 = new Label(LeftButtonsBack);
    place(Label1, LeftButtonsBack, 104, 642, 12, 12, B);
    // Has to agree with the slider's starting value of 5 set below.
    Label1->setText(QStringLiteral("5"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setFontSize(9);
    Label1->setHelpTag(helpLines({"速度1=5秒/枚", "速度10=0秒/枚"}));

    Label2 = new Label(LeftButtonsBack);
    place(Label2, LeftButtonsBack, 73, 642, 27, 12, B);
    Label2->setText(QStringLiteral("Speed"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFontSize(9);

    Slider1 = new Slider(LeftButtonsBack);
    place(Slider1, LeftButtonsBack, 71, 652, 45, 16, B);
    // Event_Open() derives Timer1's period from this range as (maximum - value) * 500 + 1: 2501 at
    // the starting value of 5, and 1 at 10, where the added 1 keeps it above zero.
    Slider1->setMinimum(1);
    Slider1->setMaximum(10);
    Slider1->setValue(5);
    Slider1->setLineStep(1);
    Slider1->setPageStep(20);
    speak(Slider1, "速度");

    iconButton(BevelHide, 144, true, Show16(), "Show (表示)");
    // Starts in the hidden state; openPointedAt() releases it for a picture the user points at.
    BevelHide->setValue(true);
    iconButton(BevelHelp, 25, false, Help16(), "操作説明");
    iconButton(BevelPrefs, 120, true, Prefs16(), "環境設定");

    SpinOuterCircle = new Oval(LeftButtonsBack);
    place(SpinOuterCircle, LeftButtonsBack, 206, 645, 20, 20, B);
    SpinOuterCircle->setFillColor(kWhite);
    SpinOuterCircle->setBorderWidth(1);
    SpinOuterCircle->setBorderColor(kBlack);

    SpinIndicator = new SpinCircle(SpinOuterCircle);
    // Sits at (5, 0) inside the circle of 20, which is centred at its top edge and matches the
    // starting direction, Up.
    place(SpinIndicator, SpinOuterCircle, 211, 645, 10, 10, B);
    SpinIndicator->setFillColor(QColor(0x99, 0x99, 0x99));
    SpinIndicator->setBorderWidth(1);
    SpinIndicator->setBorderColor(kBlack);
    speak(SpinIndicator, "自由回転");

    UpDownArrows2 = new UpDownArrows(ButtonsBackRect);
    // Carried by ButtonsBackRect, so it needs no anchors to follow the bottom edge.
    place(UpDownArrows2, ButtonsBackRect, 568, 644, 13, 24, 0);
    speak(UpDownArrows2, "フォルダ階層の追加と削除");
}

void MainWindow::createTimers() {
    auto make = [this](int period) {
        auto* t = new Timer(this);
        t->setPeriod(period);
        return t;
    };
    // A starting value only: Event_Open() replaces it with the period worked out from Slider1.
    Timer1 = make(1000);
    Timer2 = make(2000);
    Timer3 = make(10);
    Timer5 = make(500);
    Timer6 = make(1000);
    Timer7 = make(500);
    Timer5->Action = [this](Timer*) { Timer5_Action(); };
    // The one timer given a mode here. It runs Timer5_Action() once to read the preferences and
    // open the first folder, unless startWithPath() turns it off and does that work itself.
    Timer5->setMode(Timer::ModeSingle);
    PictureWaitTimer = make(10);
    PictureWaitTimer->Action = [this](Timer*) { PictureWaitTimer_Action(); };
    TileTimer = make(30);
    TileTimer->Action = [this](Timer*) { TileTimer_Action(); };
}

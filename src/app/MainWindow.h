#pragma once
#include "app/EarlyDecode.h"
#include "pictures/Picture.h"
#include "pictures/PixmapShape.h"
#include "platform/Timer.h"
#include "platform/files/FolderItem.h"
#include "platform/movies/Movie.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

class BevelButton;
class MenuBar;
class MoviePlayer;
class Canvas;
class CheckBox;
class FolderRefPopupMenu;
class Label;
class Oval;
class PopupMenu;
class Rectangle;
class RoundRectangle;
class Slider;
class SpinCircle;
class UpDownArrows;
class WaitWindow;
class PictureLoader;
class InputQueue;
struct DecodeRules;
struct ViewArea;

// The one viewer window: owns the whole viewer state, the controls and their handlers.
// Member functions live in the file of the subsystem they belong to.
// Stepping functions (display, dispValid, ...) return true for failure or nothing found.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // --- Start-up and closing (app/Startup.cpp) ---
    void Event_Open();
    void Timer5_Action();
    void startupInit();
    // A file or folder to open: no first-open timer, its picture read ahead (or taken over from
    // the decode `early` started, when it was sized for the view the window has).
    void startWithPath(EarlyDecode early = {});
    DecodeView decodeView() const; // what decodeRules() are made for
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();
    void Event_Activate() {}
    void quitApplication(); // the quit command: no question, preferences saved
    // SIGTERM or SIGINT: preferences saved, a failure reported on standard error, then every
    // event loop ends at once with status 0; nothing waits for the user.
    void quitBySignal();

    // --- Opening what the user points at: command line and drops (app/OpenPointed.cpp) ---
    // folder becomes the base folder; with a file the walk starts at it; the picture shows.
    void openPointedAt(const FolderItemPtr& folder, const FolderItemPtr& file);
    FolderItemPtr LaunchFolder, LaunchFile; // from the command line, opened by start-up

    // --- Layout (app/WindowLayout.cpp) ---
    QSize contentSize() const;
    void setContentSize(int w, int h);
    ViewArea viewArea() const;
    bool isFullScreenMode() const;
    void Event_Resized();
    // Window-coordinate bounds of a control, as the rest of the viewer sees them.
    static QRect controlBounds(const QWidget* control);
    void setControlBounds(QWidget* control, const QRect& windowRect);

    // --- Built-in pictures and cursors (app/BuiltinArt.cpp) ---
    PicturePtr LumoraBackPict();
    PicturePtr LumoraLogoBack();
    PicturePtr LumoraLogo();
    PicturePtr LumoraAboutBackPict();
    PicturePtr LumoraHelpPictA();
    PicturePtr LumoraHelpPictK();
    PicturePtr Help16();
    PicturePtr Hide16();
    PicturePtr Show16();
    PicturePtr Quit16();
    PicturePtr ToFull16();
    PicturePtr ToWin16();
    PicturePtr Prefs16();
    QCursor GrabHandCursor();
    QCursor HandCursor();
    QCursor TransparentCursor();
    QCursor QTCursor();
    QCursor RingCursor();

    // --- Control panel and screen mode (app/ControlPanel.cpp, app/PanelButtons.cpp) ---
    void changeScreenMode();
    void changeShowHide();
    void setTitle();
    void showControls();
    void hideControls();
    void hideAfterDelay();
    void showButtons();
    void hideButtons();
    void initButtons();
    void changeNBbtnState(int direction, bool searching);
    void BevelHide_Action();
    void BevelFullScreen_Action();
    void BevelQuit_Action();

    // --- Folder chain and depth (navigation/FolderChain.cpp, navigation/FolderDepth.cpp) ---
    void FolderPopup_Change(int level);
    bool FolderPopup_MouseDown(int level);
    void FolderCheck_Action(int level);
    bool incdecFolderPop(int direction);
    void growChainFor(const FolderItemPtr& folder, const FolderRefPopupMenu* level);
    void makeFolderGroup(int count);
    void setFolderGroup(int level, bool on);
    void resetFolderGroup();
    void optFolderGroupWidth();
    void setRepeatFolder(int level);
    void repeatFolderToBase();
    int searchFolderPopup(const FolderItemPtr& f) const;
    int searchFilePopup(const FolderItemPtr& f) const;
    bool setBaseDepth(const FolderItemPtr& base);
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void UpDownArrows2_Up();
    void UpDownArrows2_Down();
    WaitWindow* waitWindow();

    // --- File stepping (navigation/FileStepping.cpp, navigation/MoveButtons.cpp) ---
    void changeFilePop(int direction, bool manual);
    bool changeFilePopSub(int direction, bool manual, bool fromCurrent);
    bool changeFilePopSubLoop(int direction, bool manual, bool fromCurrent);
    bool dispValid(int index, int step, bool wrap);
    void FilePopup_Change();
    void move(bool hide);
    void jumpToTop();
    void jumpToLast();
    void jumpToValidTop();
    void jumpToValidLast();
    void BevelTop_Action();
    void BevelAllBack_Action();
    void BevelBW_Action();
    void BevelB_Action();
    void BevelN_Action();
    void stepButton(BevelButton* button, int direction); // "<" and ">" pressed or released
    void BevelFW_Action();
    void BevelAll_Action();
    void BevelLast_Action();

    // --- Base folder and history (navigation/BaseFolder.cpp) ---
    void baseFolderChange(const FolderItemPtr& f, bool optionChanged);
    bool updateBaseHistory(const FolderItemPtr& folder);
    void BasePopup_Change();
    bool BasePopup_MouseDown();
    bool refuseBaseChange(); // true while long work lets events in: beeps
    void AliasCheck_Action();
    void AppCheck_Action();
    bool resolveChange();

    // --- Display pipeline (display/DisplayPipeline.cpp, display/Background.cpp) ---
    bool display(const FolderItemPtr& f);
    void dispCurFile();
    void clearCanvas();
    void optBackPict();
    bool _SkipEraseBackMenu_Action();
    void refreshSpinCenter();

    // --- Animated pictures (display/AnimationPlayback.cpp) ---
    // After its first frame is drawn an animated picture plays in place with the file's delays;
    // it pauses while it cannot be seen and stops when another entry is shown.
    void holdAnimationFor(const FolderItemPtr& f); // pauses it for f itself, else stops it
    void pauseAnimation();
    void animateShown(const FolderItemPtr& f, const FolderItemPtr& target, bool animated,
                      const std::shared_ptr<PixmapShape>& shape, QPoint centre, QSize canvas);
    void stopAnimation();
    void AnimationTimer_Action();
    bool animationPlaying() const;    // frames are coming: not paused, not over
    int animationFramesShown() const; // frames drawn after the first
    bool animationDecoding() const;   // frames are read or held ahead on the worker
    void waitForAnimationFrame();     // for tests: until the next frame is decoded (starts it)
    std::function<qint64()> AnimationClock; // milliseconds; empty: the steady clock
    Timer* AnimationTimer = nullptr;        // made with the first animation

    // --- Decoding and read-ahead (display/PictureSource.cpp, navigation/ReadAhead.cpp) ---
    PictureLoader& pictureLoader();
    DecodeRules decodeRules() const; // decode at the size the current view draws
    void planReadAhead(const FolderItemPtr& shown);
    std::vector<FolderItemPtr> upcomingFiles(const FolderItemPtr& shown);
    FolderItemPtr nextFolderFile(int direction);
    int travelDirection = 1; // the way the last step went: read ahead that way first

    // --- Automatic move timing (commands/AutoMove.cpp) ---
    void Slider1_Open();
    void Slider1_ValueChanged();
    void changeSpeedSubMenuCheck(int speed);
    bool _SpeedSubMenu_Action(int index);
    void Timer1_Action();
    void Timer6_Action();
    void manualStep(int direction); // an arrow key: one step, pausing a running move

    // --- Keys that come faster than pictures (commands/HeldKeys.cpp) ---
    // Keys and menu commands are served in order; plain steps that waited are counted and
    // walked in one go by their headers, and the picture where they stop is drawn once decoded.
    void queueStep(int direction, bool byButton = false);
    void queueKey(const QString& key, bool shift);
    bool deferWhileServing(std::function<void()> command); // false: run it now
    void serveInput();
    void walkSteps(int direction, int count, bool byButton = false);
    void showWalkedPicture(bool quick);
    void PictureWaitTimer_Action();
    void passUnshownLanding(int direction);
    FolderItemPtr heldPrediction(int lead); // the file a worker decodes ahead of a held key
    bool servingInput() const { return m_servingInput; }
    FolderItemPtr awaitedFile() const { return m_awaited; }

    // --- Keyboard (commands/Keyboard.cpp) ---
    bool Event_KeyDown(const QString& key); // Shift as the keyboard holds it now
    bool Event_KeyDown(const QString& key, bool shift);

    // --- Menu bar (commands/MenuCommands.cpp) ---
    void AddMenuHandlers();
    void Event_EnableMenuItems();
    bool _BaseChange_Action();
    bool _FileSolveAliases_Action();
    bool _FileAppSearch_Action();
    bool _ManageScreen_Action();
    bool _ManageHide_Action();
    bool _FittingSubMenu_Action(int index);
    bool _RotateSubMenu_Action(int index);
    bool _AppleAboutSS_Action();
    bool _HelpManual_Action();
    bool _HelpJumpWeb_Action();
    bool _AppPrefs_Action();
    QString UpdatePageAddress; // the maker's update page (a build setting); "" = none
    void setMenuCheck(const QString& item, bool checked, int index = 0);
    MenuBar* Menu = nullptr;

    // --- Edit menu (commands/EditCopy.cpp) ---
    bool _EditCopy_Action(); // the picture shown and its file onto the clipboard
    bool pictureShown() const;
    void updateEditItems(); // Copy while a picture is shown; the rest never

    // --- Fitting and rotation (display/FittingRotation.cpp) ---
    void changeFittingMode(int n);
    void changeRotation(int n);
    void optRotationMenus();
    void BevelFit_Action();
    void BevelRotate_Action();

    // --- Panel timers and buttons (app/ControlPanel.cpp) ---
    void Timer2_Action();
    void Timer7_Action();
    void BevelHelp_Action();
    void BevelPrefs_Action();

    // --- Pointer on the picture, the dial and the movie player (display/) ---
    void Event_MouseMove(int x, int y);
    bool Event_MouseDown(int x, int y);
    void Canvas1_MouseMove(int x, int y);
    void Canvas1_MouseExit();
    bool Canvas1_MouseDown(int x, int y);
    bool Canvas1_MouseWheel(int x, int y, int deltaX, int deltaY);
    void Timer3_Action();
    void stopDragging(); // the picture changed under a drag

    // --- Pictures too large to be held whole (display/PictureParts.cpp) ---
    // At actual size such a picture is drawn from tiles decoded on a worker as it is shown and
    // scrolled; TileTimer draws them in as they come.
    bool showsByParts() const;
    void requestTiles();
    void drawParts(); // the view of such a picture, from the tiles there are
    void TileTimer_Action();
    // A picture refused for its size: said in the title and the log.
    void noteTooLarge(const FolderItemPtr& file);
    // Says in the title why `file` is not shown (too large, broken, not a picture, unreadable);
    // with `log`, also in the log, once per file.
    void noteNotShown(const FolderItemPtr& file, bool log);
    void logNoteOnce(const FolderItemPtr& file, const QString& what);
    void SpinIndicator_MouseDrag(int x, int y);
    void SpinIndicator_MouseUp(int x, int y);
    void openMoviePlayer();
    void closeMoviePlayer();
    void stopMoviePlayer();

    // --- Preferences (settings) ---
    void loadPrefs();
    void savePrefs();
    void TreatPrefs();

    // --- Viewer state ---
    int PeriodUnit = 0;
    int Direction = 0;
    FolderItemPtr BaseFolder;
    bool AllFlag = false;
    int NowX = 0, NowY = 0;
    int Xp = 0, Yp = 0;
    int Xm = 0, Ym = 0;
    PicturePtr CurPicture;
    bool DragOk = false;
    bool PreventFilePopupChange = false;
    bool Dragging = false;
    int FolderDepth = 0;
    int RepeatFolder = 0;
    struct BaseHistoryRow {
        FolderItemPtr folder;
        int depth = -1; // -1 = not yet measured
        bool resolveAliases = false;
    };
    std::vector<BaseHistoryRow> BaseHistory; // row r matches BasePopup's row r
    int BaseDepth = 0;
    int SearchStopCount = 0;
    int CurFolderIndex = 0;
    bool PreventResolveAction = false;
    QString MoveMode;
    bool moveInsideControl = false;
    int endEdge = 0;
    bool manualSelect = false;
    bool pauseFlag = false;
    bool PreventNextDisp = false;
    PicturePtr workPicture;
    std::shared_ptr<PixmapShape> CurPixmap;
    int CurW = 0, CurH = 0;
    bool DragReady = false;
    MoviePtr CurMovie;
    bool MovieReady = false;
    bool moveInsideCanvas = false;
    bool fullScreenResized = false;
    FolderItemPtr CurFile;
    PicturePtr PanicPicture;
    double movieScale = 0.0;
    bool CancelSearching = false;
    int LongWork = 0; // > 0 while the depth measurement or a search lets events in
    // A depth measurement shorter than this neither shows the wait window nor lets events in:
    // the window would only flicker, and the start with a path paints its picture first.
    int WaitWindowDelayMs = 250;
    bool firstOpen = true;
    bool PreventAppChkAction = false;
    std::array<int, 4> WinPos{0, 0, 0, 0};

    // --- Controls, in creation order ---
    Canvas* Canvas2 = nullptr;
    Canvas* Canvas1 = nullptr;
    MoviePlayer* MainMoviePlayer = nullptr;
    Rectangle* ButtonsBackRect = nullptr;
    RoundRectangle* BaseBack = nullptr;
    PopupMenu* BasePopup = nullptr;
    CheckBox* AliasCheck = nullptr;
    CheckBox* AppCheck = nullptr;
    std::array<RoundRectangle*, 7> FolderGroup{};
    std::array<FolderRefPopupMenu*, 7> FolderPopup{};
    std::array<CheckBox*, 7> FolderCheck{};
    BevelButton* BevelTop = nullptr;
    BevelButton* BevelAllBack = nullptr;
    BevelButton* BevelBW = nullptr;
    BevelButton* BevelB = nullptr;
    BevelButton* BevelN = nullptr;
    BevelButton* BevelFW = nullptr;
    BevelButton* BevelAll = nullptr;
    BevelButton* BevelLast = nullptr;
    Rectangle* RatioBackRect = nullptr;
    RoundRectangle* FileBack = nullptr;
    FolderRefPopupMenu* FilePopup = nullptr;
    Label* RatioText = nullptr;
    Oval* KindMark = nullptr;
    UpDownArrows* UpDownArrows1 = nullptr;
    Rectangle* LeftButtonsBack = nullptr;
    BevelButton* BevelFit = nullptr;
    BevelButton* BevelRotate = nullptr;
    BevelButton* BevelFullScreen = nullptr;
    BevelButton* BevelQuit = nullptr;
    Label* Label1 = nullptr;
    Label* Label2 = nullptr;
    Slider* Slider1 = nullptr;
    BevelButton* BevelHide = nullptr;
    BevelButton* BevelHelp = nullptr;
    BevelButton* BevelPrefs = nullptr;
    Oval* SpinOuterCircle = nullptr;
    SpinCircle* SpinIndicator = nullptr;
    UpDownArrows* UpDownArrows2 = nullptr;

    Timer* Timer1 = nullptr;
    Timer* Timer2 = nullptr;
    Timer* Timer3 = nullptr;
    Timer* Timer5 = nullptr;
    Timer* Timer6 = nullptr;
    Timer* Timer7 = nullptr;
    Timer* PictureWaitTimer = nullptr; // 10 ms while a walked-to picture is being decoded
    Timer* TileTimer = nullptr;        // 30 ms while tiles of the shown picture are decoded

    static const QColor kBackgroundColour;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override; // minimised: animations pause

private:
    enum Anchor { AnchorL = 1, AnchorT = 2, AnchorR = 4, AnchorB = 8 };
    struct Placed {
        QWidget* control;
        int anchors;
    };

    void createControls();
    void createFolderChain();
    void createPanelButtons();
    void createTimers();
    void place(QWidget* control, QWidget* parent, int left, int top, int width, int height,
               int anchors);
    void applyAnchors(int dw, int dh);
    PicturePtr builtinPicture(const QString& fileName);
    QCursor builtinCursor(int number, Qt::CursorShape fallback);
    void ensureWorkPicture(int width, int height);
    // The work picture's own pixels, to draw into: taken back first when it stands for a
    // decoded picture shown as it is (showAsWorkPicture).
    QImage& workPixels();
    // The work picture shows `pixels` (a picture decoded at exactly the canvas's size) without
    // copying them; its own pixels are kept aside until something is drawn into it again.
    void showAsWorkPicture(const QImage& pixels);
    QImage m_workPixelsAside; // the work picture's own pixels while it shows a decoded picture
    std::future<QImage> m_workPixelsMade; // the work picture's first pixels, made on a worker
    static QImage backgroundPixels(int width, int height);

    QWidget* m_content = nullptr;
    std::vector<Placed> m_placed;
    QSize m_lastContentSize;
    std::map<QString, PicturePtr> m_pictures;
    std::map<int, QCursor> m_cursors;
    PicturePtr m_backPicture; // Canvas2's backdrop
    bool m_quitting = false;
    bool m_quitBySignal = false;
    bool m_closing = false;
    bool m_fullScreen = false; // entered only through changeScreenMode
    WaitWindow* m_waitWindow = nullptr;
    void connectHandlers();
    void drawScrolledPicture();
    quint64 m_lastMoveTime = 0;
    QPoint m_lastMovePos;
    std::unique_ptr<PictureLoader> m_loader;
    std::unique_ptr<InputQueue> m_input;
    bool m_servingInput = false;
    int m_hiddenSearch = 0;   // the way of the last search made in hide mode, by headers
    bool m_walkOnly = false;  // display only checks that the entry can be shown
    QString m_pictureNote;    // said in the title after the path: a picture's size kept it out
    std::string m_noteLogged; // the last file whose note was logged
    int m_tilesDrawn = -1;    // the tile generation last drawn
    FolderItemPtr m_awaited;  // walked to, drawn once decoded
    FolderItemPtr m_predicted;
    QElapsedTimer m_lastStep;
    int m_stepGapMs = 0; // smoothed time between quick steps
    struct Animation;
    std::shared_ptr<Animation> m_animation;
    void drawAnimationFrame(const PicturePtr& frame);
    void resumeAnimation();
    void startFrames();
};

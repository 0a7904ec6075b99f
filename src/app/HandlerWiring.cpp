// Attaches every control's handlers once the controls exist.
#include "app/MainWindow.h"

#include "display/SpinCircle.h"
#include "folder/FolderRefPopupMenu.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/UpDownArrows.h"

#include <QApplication>

// Needs every control and timer named here to exist, since none is tested for null. The handlers
// hold a plain pointer to the window, so they may run only while it lives.
void MainWindow::connectHandlers() {
    // Covers the seven levels of the folder arrays, 0 to 6. Each handler takes its own copy of the
    // level; a reference to the loop variable would be dangling by the time the handler runs.
    for (int i = 0; i <= 6; ++i) {
        FolderPopup[i]->Change = [this, i] { FolderPopup_Change(i); };
        FolderPopup[i]->MouseDown = [this, i] { return FolderPopup_MouseDown(i); };
        FolderCheck[i]->Action = [this, i] { FolderCheck_Action(i); };
    }
    FilePopup->Change = [this] { FilePopup_Change(); };
    BasePopup->Change = [this] { BasePopup_Change(); };
    BasePopup->MouseDown = [this] { return BasePopup_MouseDown(); };
    AliasCheck->Action = [this] { AliasCheck_Action(); };
    AppCheck->Action = [this] { AppCheck_Action(); };
    UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
    UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
    UpDownArrows2->Up = [this] { UpDownArrows2_Up(); };
    UpDownArrows2->Down = [this] { UpDownArrows2_Down(); };

    // Button actions carry no argument. A handler that depends on whether the button is pressed
    // asks the button itself, as changeShowHide does with BevelHide->Value().
    BevelTop->Action = [this] { BevelTop_Action(); };
    BevelAllBack->Action = [this] { BevelAllBack_Action(); };
    BevelBW->Action = [this] { BevelBW_Action(); };
    BevelB->Action = [this] { BevelB_Action(); };
    BevelN->Action = [this] { BevelN_Action(); };
    BevelFW->Action = [this] { BevelFW_Action(); };
    BevelAll->Action = [this] { BevelAll_Action(); };
    BevelLast->Action = [this] { BevelLast_Action(); };

    BevelFit->Action = [this] { BevelFit_Action(); };
    BevelRotate->Action = [this] { BevelRotate_Action(); };
    BevelHelp->Action = [this] { BevelHelp_Action(); };
    BevelPrefs->Action = [this] { BevelPrefs_Action(); };
    Slider1->ValueChanged = [this] { Slider1_ValueChanged(); };
    BevelFullScreen->Action = [this] { BevelFullScreen_Action(); };
    BevelQuit->Action = [this] { BevelQuit_Action(); };
    BevelHide->Action = [this] { BevelHide_Action(); };

    // Mouse-down and wheel handlers hand their method's bool back to the control, so the return
    // must stay in these lambdas; the move and exit handlers give nothing back.
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    Canvas1->MouseMove = [this](int x, int y) { Canvas1_MouseMove(x, y); };
    Canvas1->MouseExit = [this] { Canvas1_MouseExit(); };
    Canvas1->MouseWheel = [this](int x, int y, int dx, int dy) {
        return Canvas1_MouseWheel(x, y, dx, dy);
    };
    SpinIndicator->Event_Open();
    SpinIndicator->MouseDrag = [this](int x, int y) { SpinIndicator_MouseDrag(x, y); };
    SpinIndicator->MouseUp = [this](int x, int y) { SpinIndicator_MouseUp(x, y); };
    // The window sees every pointer move over it, whichever control is below the pointer.
    for (QWidget* w : findChildren<QWidget*>())
        w->setMouseTracking(true);
    // findChildren gives the window's descendants but not the window itself, which needs its own
    // call. A widget added after this point is not covered by the loop and must turn tracking on
    // itself, or it gets moves only while a button is held.
    setMouseTracking(true);
    // Installed on the application, the filter gets events before their receivers do, those of
    // dialogs and other windows included, so eventFilter has to check whom an event is for.
    qApp->installEventFilter(this);

    // Each timer passes itself to its action; the pointer is ignored, because every timer here has
    // a method of its own.
    Timer1->Action = [this](Timer*) { Timer1_Action(); };
    Timer3->Action = [this](Timer*) { Timer3_Action(); };
    Timer2->Action = [this](Timer*) { Timer2_Action(); };
    Timer6->Action = [this](Timer*) { Timer6_Action(); };
    Timer7->Action = [this](Timer*) { Timer7_Action(); };
    AddMenuHandlers();

    // What the controls' own open handlers do once they exist.
    changeFittingMode(BevelFit->MenuValue());
    // The value the button's menu already holds is the starting rotation, as with the fitting mode
    // above, so a different start is set on the button before this method runs.
    changeRotation(BevelRotate->MenuValue());
    // Comes last, when the slider's ValueChanged handler and the timer actions above are already
    // attached.
    Slider1_Open();
}

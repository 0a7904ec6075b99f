// Attaches every control's handlers once the controls exist.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "platform/widgets/BevelButton.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/UpDownArrows.h"

void MainWindow::connectHandlers() {
    for (int i = 0; i <= 6; ++i) {
        FolderPopup[i]->Change = [this, i] { FolderPopup_Change(i); };
        FolderPopup[i]->MouseDown = [this, i] { FolderPopup_MouseDown(i); };
        FolderCheck[i]->Action = [this, i] { FolderCheck_Action(i); };
    }
    FilePopup->Change = [this] { FilePopup_Change(); };
    BasePopup->Change = [this] { BasePopup_Change(); };
    AliasCheck->Action = [this] { AliasCheck_Action(); };
    AppCheck->Action = [this] { AppCheck_Action(); };
    UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
    UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
    UpDownArrows2->Up = [this] { UpDownArrows2_Up(); };
    UpDownArrows2->Down = [this] { UpDownArrows2_Down(); };

    BevelTop->Action = [this] { BevelTop_Action(); };
    BevelAllBack->Action = [this] { BevelAllBack_Action(); };
    BevelBW->Action = [this] { BevelBW_Action(); };
    BevelB->Action = [this] { BevelB_Action(); };
    BevelN->Action = [this] { BevelN_Action(); };
    BevelFW->Action = [this] { BevelFW_Action(); };
    BevelAll->Action = [this] { BevelAll_Action(); };
    BevelLast->Action = [this] { BevelLast_Action(); };

    BevelFullScreen->Action = [this] { BevelFullScreen_Action(); };
    BevelQuit->Action = [this] { BevelQuit_Action(); };
    BevelHide->Action = [this] { BevelHide_Action(); };
}

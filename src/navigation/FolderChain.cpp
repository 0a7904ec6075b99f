// The chain of folder levels below the base folder.
#include "app/MainWindow.h"

#include "folder/FolderRefPopupMenu.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/RoundRectangle.h"

void MainWindow::setFolderGroup(int level, bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(FolderGroup[level]), static_cast<QWidget*>(FolderPopup[level]),
          static_cast<QWidget*>(FolderCheck[level])}) {
        w->setVisible(on);
        w->setEnabled(on);
    }
}

void MainWindow::optFolderGroupWidth() {
    // Spreading the levels over the panel's width arrives with the folder chain.
}

// The base folder and the history of base folders.
#include "app/MainWindow.h"

bool MainWindow::updateBaseHistory(const FolderItemPtr&) {
    // Choosing a base folder arrives with navigation; until then no folder is opened.
    return true;
}

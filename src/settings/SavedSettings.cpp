// The viewer settings kept in the preferences file.
#include "app/MainWindow.h"

// The preferences file arrives with the settings; until then the design-time values stay.
void MainWindow::loadPrefs() {}
void MainWindow::savePrefs() {}

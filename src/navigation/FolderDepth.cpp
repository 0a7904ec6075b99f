// Measuring the depth of a new base folder under the wait window.
#include "app/MainWindow.h"

#include "navigation/WaitWindow.h"
#include "navigation/core/DepthMeasure.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/SystemServices.h"

#include <QElapsedTimer>

// Measures how deep a base folder goes, showing a wait window only when that takes long.
// setBaseDepth gives DepthMeasure a callback that opens the window after a delay and reports a
// cancel, then copies the results into BaseDepth and SearchStopCount, even when the measurement
// fails. The window is created once and used again.
WaitWindow* MainWindow::waitWindow() {
    if (!m_waitWindow) m_waitWindow = new WaitWindow(this);
    return m_waitWindow;
}

bool MainWindow::setBaseDepth(const FolderItemPtr& base) {
    WaitWindow* wait = waitWindow();
    const QString title = QString::fromUtf8("階層計算中");
    wait->setWindowTitle(title);
    wait->CancelSearching = false;
    QElapsedTimer measuring;
    measuring.start();
    DepthMeasure depth;
    depth.cancelled = [this, wait, &measuring, &title] {
        if (wait->isHidden() && !wait->CancelSearching) {
            if (measuring.elapsed() < WaitWindowDelayMs) return false;
            wait->showWaiting(title);
        }
        DoEvents(); // lets Esc and the button reach the wait window
        return wait->CancelSearching;
    };
    // Raised because the callback handles events, and a base change must be refused meanwhile.
    ++LongWork;
    const bool ok = depth.measure(base);
    --LongWork;
    BaseDepth = depth.BaseDepth;
    SearchStopCount = depth.SearchStopCount;
    if (FolderGroup[0]->isHidden()) setFolderGroup(0, true);
    wait->hide();
    return ok;
}

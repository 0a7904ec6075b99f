// Measuring the depth of a new base folder under the wait window.
#include "app/MainWindow.h"

#include "navigation/WaitWindow.h"
#include "navigation/core/DepthMeasure.h"
#include "platform/widgets/RoundRectangle.h"
#include "platform/widgets/SystemServices.h"

WaitWindow* MainWindow::waitWindow() {
    if (!m_waitWindow) m_waitWindow = new WaitWindow(this);
    return m_waitWindow;
}

bool MainWindow::setBaseDepth(const FolderItemPtr& base) {
    WaitWindow* wait = waitWindow();
    wait->showWaiting(QString::fromUtf8("階層計算中"));
    DepthMeasure depth;
    depth.cancelled = [wait] {
        DoEvents(); // lets Esc and the button reach the wait window
        return wait->CancelSearching;
    };
    ++LongWork;
    const bool ok = depth.measure(base);
    --LongWork;
    BaseDepth = depth.BaseDepth;
    SearchStopCount = depth.SearchStopCount;
    if (FolderGroup[0]->isHidden()) setFolderGroup(0, true);
    wait->hide();
    return ok;
}

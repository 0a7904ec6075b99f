#pragma once
#include "pictures/Picture.h"

#include <QWidget>

class Canvas;
class Label;
class Rectangle;
class ScrollBar;

// The operation manual window: owns the title picture, the scrolled manual picture, its scroll
// bar and the version line. One instance for the whole run; closing it only hides it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // The one instance, created (and opened) on first use but not shown.
    static HelpWindow* instance();
    // Shows the one instance, not modal, and brings it to the front.
    static void showHelp();

    explicit HelpWindow(QWidget* parent = nullptr);

    void Event_Open();
    void Event_Resized();
    bool Event_CancelClose(bool appQuitting); // true cancels the close
    void ScrollBar1_ValueChanged();
    bool Canvas2_MouseWheel(int x, int y, int deltaX, int deltaY);
    void ScrollRefresh();

    // The program is quitting: the window really closes this time.
    void closeForGood();

    // Top of the manual (Canvas2) in window coordinates, although it lives inside TableBack.
    int canvas2Top() const;

    Rectangle* TitleBack = nullptr;
    Canvas* Canvas1 = nullptr;
    Rectangle* TableBack = nullptr;
    Canvas* Canvas2 = nullptr;
    ScrollBar* ScrollBar1 = nullptr;
    Label* versionText = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBottomAnchored();
    void updateScrollable();

    bool quitting_ = false;
    int laidOutHeight_ = 0; // the height the controls were last anchored to
};

#pragma once
#include "pictures/Picture.h"

#include <QImage>
#include <QWidget>

class Canvas;
class Label;
class Timer;

// The about box: owns the unrolling strip, the logo band animation and the version line.
// One instance for the whole run; it hides itself ten seconds after unrolling or on a click.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The one instance, created on first use but not shown.
    static AboutWindow* instance();
    // Shows the one instance modally (the rest of the program takes no input until it hides)
    // and starts the unrolling anew. Returns at once.
    static void showAbout();

    explicit AboutWindow(QWidget* parent = nullptr);

    void Event_Activate();
    bool Event_MouseDown(int x, int y);
    void Timer1_Action(Timer* timer);
    void Timer2_Action(Timer* timer);
    void Timer3_Action(Timer* timer);

    // The built-in pictures, read from the resources folder on first use and kept.
    PicturePtr LumoraAboutBackPict();
    PicturePtr LumoraLogoBack();
    PicturePtr LumoraLogo();

    PicturePtr aboutPict; // the logo band composed at each animation step
    int aboutX = 0;       // where the band picture is drawn into aboutPict
    bool aboutDir = true; // true while aboutX decreases
    double incGain = 1.0; // growth of the next unrolling step

    Canvas* Canvas1 = nullptr;
    Label* VerText = nullptr;
    Timer* Timer1 = nullptr; // logo band animation
    Timer* Timer2 = nullptr; // unrolling
    Timer* Timer3 = nullptr; // closes the box after it has unrolled

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PicturePtr builtin(PicturePtr& cache, const char* fileName);
    int backHeight();
    const QImage& logoMask();

    PicturePtr aboutBack_, logoBack_, logo_;
    QImage logoMask_;          // the logo as alpha: its dark parts let the band through
    bool deactivated_ = false; // another window took over since the box was shown
};

#pragma once

#include <QImage>

// The frames of one animated file, one pass at a time, each composed to the whole picture and
// tagged with the file's colour profile. Used by one thread at a time.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The next frame of this pass and how long it stays (milliseconds, as the file says);
    // false at the end of the pass or when the file breaks off.
    virtual bool read(QImage& frame, int& delayMs) = 0;
    // Back to the first frame (frames build on the ones before them).
    virtual bool restart() = 0;
    // Known after the first read: passes after the first, -1 for ever.
    virtual int repeats() const = 0;
};

#pragma once

#include "pictures/Picture.h"

#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>

class QIODevice;
class WorkerThreads;

// Whether a picture file holds more than one frame: GIF, WebP and JPEG XL, told by their content
// and by walking their blocks only as far as the second frame.
bool isAnimation(QIODevice& device);

// Playing composes every frame on the file's whole canvas (Qt's readers and libjxl do), and a
// few canvases are held at once: an animation whose canvas is larger than this is shown still.
constexpr qint64 kAnimationCanvasBudget = 32LL * 1024 * 1024;
// Whether the animated picture of `fullSize` plays; false: shown still, with a note.
bool playsAt(QSize fullSize);

// The frames of an animated picture after the one on screen, decoded on a worker one or a few
// ahead, at the pixel size the first frame was decoded at, and in sRGB as still pictures are.
// Passes repeat as often as the file says. Memory holds a few frames whatever their number.
// Made and asked on one thread; the worker only decodes.
class AnimationFrames {
public:
    struct Frame {
        PicturePtr picture; // nullptr for the first frame of the first pass: it is on screen
        int delayMs = 100;  // how long it stays
        int index = 0;      // its place in its pass, the first frame 0
    };

    // The file's first frame is on screen already at `pixelSize` (of `fullSize`).
    // `skip` frames of the first pass are read past unseen: play carries on after them.
    AnimationFrames(std::filesystem::path path, QSize fullSize, QSize pixelSize,
                    WorkerThreads& worker, int ahead = 2, int skip = 0);
    // The decode under way stops at its next read; nothing waits for it.
    ~AnimationFrames();
    AnimationFrames(const AnimationFrames&) = delete;
    AnimationFrames& operator=(const AnimationFrames&) = delete;

    // The next frame once decoded; nothing while it is being decoded or when the passes are over.
    std::optional<Frame> takeNext();
    // Every pass played (or the file broke off): the frame on screen stays.
    bool ended() const;
    // For tests and benchmarks: until the next frame is decoded or the passes are over.
    void waitForNext() const;

    // Frames of 10 ms or less stay 100 ms, as web browsers show them: many files rely on it.
    static int shownDelay(int fileDelayMs) { return fileDelayMs <= 10 ? 100 : fileDelayMs; }

private:
    struct Shared;
    static void fill(const std::shared_ptr<Shared>& shared);
    void startFill();

    std::shared_ptr<Shared> m_shared;
    WorkerThreads& m_worker;
};

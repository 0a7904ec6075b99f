#pragma once

#include <QImage>
#include <QSize>

#include <optional>

// What opening a movie file found: handed from the movie module to the viewer.
struct MovieProbe {
    bool hasVideo = false;
    QSize videoSize{0, 0}; // coded size of the video; 0x0 without video
    double durationSeconds = 0;
    // The first frame as RGB32 when asked for: a null image for a frame without size; nothing
    // when no frame decodes or it is over the picture allocation limit.
    std::optional<QImage> firstFrame;
};

// The one entry point of the movie module, found by this name once the module is loaded.
// True when FFmpeg opens the file as a movie (see MovieSource::open); with `wantFrame` the
// first frame is decoded too.
using ProbeMovieFunction = bool (*)(const char* path, bool wantFrame, MovieProbe* out);
inline constexpr const char* kProbeMovieSymbol = "lumora_probe_movie";

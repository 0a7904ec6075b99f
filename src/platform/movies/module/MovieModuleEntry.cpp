// The movie module: FFmpeg and the hundred-odd libraries it brings are loaded with this module
// on the first movie, not when the program starts.
#include "platform/movies/MovieProbe.h"
#include "platform/movies/module/MovieSource.h"

extern "C" __attribute__((visibility("default"))) bool
lumora_probe_movie(const char* path, bool wantFrame, MovieProbe* out) {
    MovieSource source;
    if (!path || !out || !source.open(path)) return false;
    out->hasVideo = source.hasVideo();
    out->videoSize = source.videoSize();
    out->durationSeconds = source.durationSeconds();
    if (wantFrame && source.hasVideo()) out->firstFrame = source.decodeFirstFrame();
    return true;
}

// Checked at build time against the type the viewer looks the entry up with.
static_assert(std::is_same_v<decltype(&lumora_probe_movie), ProbeMovieFunction>);

/*
 * Turns a folder entry into a movie object by probing the file once and copying what was found.
 * Both functions go through MovieModule::probe and differ in what they ask for: OpenAsMovie needs
 * no frame and takes files without video, while OpenAsEditableMovie also has the first frame
 * decoded and gives nothing without it.
 */
#include "platform/movies/Movie.h"

#include "platform/movies/MovieModule.h"

Movie::Movie(FolderItemPtr file, int baseWidth, int baseHeight, double durationSeconds,
             bool hasVideo)
    : m_file(std::move(file)), m_baseWidth(baseWidth), m_baseHeight(baseHeight),
      m_duration(durationSeconds), m_hasVideo(hasVideo) {}

MoviePtr OpenAsMovie(const FolderItemPtr& file) {
    if (!file) return nullptr;
    const std::optional<MovieProbe> probe = MovieModule::probe(file->nativePath(), false);
    if (!probe) return nullptr;
    return std::make_shared<Movie>(file, probe->videoSize.width(), probe->videoSize.height(),
                                   probe->durationSeconds, probe->hasVideo);
}

std::optional<EditableMovie> OpenAsEditableMovie(const FolderItemPtr& file) {
    if (!file) return std::nullopt;
    std::optional<MovieProbe> probe = MovieModule::probe(file->nativePath(), true);
    // A missing frame means failure, but a null image counts as a frame: it passes here and
    // becomes the 0x0 picture below.
    if (!probe || !probe->hasVideo || !probe->firstFrame) return std::nullopt;
    auto movie = std::make_shared<Movie>(file, probe->videoSize.width(), probe->videoSize.height(),
                                         probe->durationSeconds, true);
    // Taken by reference so that the image can be moved into the picture instead of shared with
    // the probe result.
    QImage& frame = *probe->firstFrame;
    auto picture = frame.isNull() ? std::make_shared<Picture>(0, 0)
                                  : std::make_shared<Picture>(std::move(frame));
    return EditableMovie{std::move(movie), std::move(picture)};
}

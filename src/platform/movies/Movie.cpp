#include "platform/movies/Movie.h"

#include "platform/movies/MovieSource.h"

Movie::Movie(FolderItemPtr file, int baseWidth, int baseHeight, double durationSeconds,
             bool hasVideo)
    : m_file(std::move(file)), m_baseWidth(baseWidth), m_baseHeight(baseHeight),
      m_duration(durationSeconds), m_hasVideo(hasVideo) {}

MoviePtr OpenAsMovie(const FolderItemPtr& file) {
    MovieSource source;
    if (!file || !source.open(file->nativePath())) return nullptr;
    const QSize size = source.videoSize();
    return std::make_shared<Movie>(file, size.width(), size.height(), source.durationSeconds(),
                                   source.hasVideo());
}

std::optional<EditableMovie> OpenAsEditableMovie(const FolderItemPtr& file) {
    MovieSource source;
    if (!file || !source.open(file->nativePath()) || !source.hasVideo()) return std::nullopt;
    std::optional<QImage> frame = source.decodeFirstFrame();
    if (!frame) return std::nullopt;
    const QSize size = source.videoSize();
    auto movie =
        std::make_shared<Movie>(file, size.width(), size.height(), source.durationSeconds(), true);
    auto picture = frame->isNull() ? std::make_shared<Picture>(0, 0)
                                   : std::make_shared<Picture>(std::move(*frame));
    return EditableMovie{std::move(movie), std::move(picture)};
}

#pragma once

#include "pictures/Picture.h"
#include "platform/files/FolderItem.h"

#include <memory>
#include <optional>

// A movie file the player can open later: its entry and what probing it found out.
class Movie {
public:
    Movie(FolderItemPtr file, int baseWidth, int baseHeight, double durationSeconds, bool hasVideo);

    FolderItemPtr file() const { return m_file; }
    int baseWidth() const { return m_baseWidth; } // coded size of the video; 0 without video
    int baseHeight() const { return m_baseHeight; }
    double durationSeconds() const { return m_duration; } // 0 when unknown
    bool hasVideo() const { return m_hasVideo; }

private:
    FolderItemPtr m_file;
    int m_baseWidth;
    int m_baseHeight;
    double m_duration;
    bool m_hasVideo;
};

using MoviePtr = std::shared_ptr<Movie>;

struct EditableMovie {
    MoviePtr movie;
    PicturePtr frame; // the first frame, RGB32; 0x0 when the video has no size
};

// Movies are opened with FFmpeg, from regular files only. Files that only FFmpeg's still-image
// readers accept are not movies, so a broken picture never comes back as one.

// nullopt unless there is a video stream and its first frame decodes.
std::optional<EditableMovie> OpenAsEditableMovie(const FolderItemPtr& file);
// Any stream will do (audio only gives hasVideo() false); nullptr when FFmpeg cannot open it.
MoviePtr OpenAsMovie(const FolderItemPtr& file);

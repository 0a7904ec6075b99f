#pragma once

#include <QImage>
#include <QSize>

#include <filesystem>
#include <optional>

struct AVFormatContext;

// One FFmpeg demuxer opened safely on a local movie file: only the file protocol, bounded
// probing, still-image readers refused. Owns the demuxer; every FFmpeg object it makes is freed.
class MovieSource {
public:
    MovieSource() = default;
    ~MovieSource();
    MovieSource(const MovieSource&) = delete;
    MovieSource& operator=(const MovieSource&) = delete;

    // False when the file is not regular, FFmpeg cannot open it, only a still-image or
    // playlist reader accepts it, or it has neither audio nor video.
    bool open(const std::filesystem::path& path);

    bool hasVideo() const { return m_videoStream >= 0; }
    QSize videoSize() const;
    double durationSeconds() const;

    // The first decodable frame of the video as RGB32; a null image for a frame without size;
    // nullopt when no frame decodes or the frame is over the picture allocation limit.
    std::optional<QImage> decodeFirstFrame();

private:
    void close();

    AVFormatContext* m_format = nullptr;
    int m_videoStream = -1;
};

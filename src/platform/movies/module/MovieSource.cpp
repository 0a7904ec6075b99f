#include "platform/movies/module/MovieSource.h"

#include <QImageReader>

#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

// Bounds the work spent on a file that is not a movie or hides its frames far inside.
constexpr const char* ProbeSizeBytes = "5000000";
constexpr const char* AnalyzeDurationMicroseconds = "5000000";
constexpr int MaxPacketsForFirstFrame = 3000;

// Still-image readers accept single pictures (a broken JPEG must not become a movie);
// playlist readers would go on to open other files.
bool refusedFormat(std::string_view name) {
    return name == "image2" || name == "image2pipe" || name == "tty" || name.ends_with("_pipe") ||
           name == "concat" || name == "hls";
}

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

std::optional<QImage> toImage(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return QImage();
    const qint64 bytes = qint64(frame.width) * frame.height * 4;
    const int limitMB = QImageReader::allocationLimit();
    if (limitMB > 0 && bytes > qint64(limitMB) * 1024 * 1024) return std::nullopt;
    std::unique_ptr<SwsContext, ScalerFree> scaler(sws_getContext(
        frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
        frame.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return std::nullopt;
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, dst, dstStride);
    return image;
}

} // namespace

MovieSource::~MovieSource() {
    close();
}

void MovieSource::close() {
    if (m_format) avformat_close_input(&m_format);
    m_videoStream = -1;
}

bool MovieSource::open(const std::filesystem::path& path) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    close();

    // FFmpeg opens the file itself, so a FIFO or device is turned away here.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;

    // "file:" and the whitelist keep a name like "rtmp:x" or "subfile,,..." a local file name.
    const std::string url = "file:" + path.native();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "probesize", ProbeSizeBytes, 0);
    av_dict_set(&options, "analyzeduration", AnalyzeDurationMicroseconds, 0);
    const int opened = avformat_open_input(&m_format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        m_format = nullptr;
        return false;
    }
    if (refusedFormat(m_format->iformat->name) ||
        avformat_find_stream_info(m_format, nullptr) < 0) {
        close();
        return false;
    }

    bool hasAudio = false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* s = m_format->streams[i];
        const AVMediaType type = s->codecpar->codec_type;
        // Cover art in a music file is a picture, not video.
        if (type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            m_videoStream < 0)
            m_videoStream = static_cast<int>(i);
        hasAudio = hasAudio || type == AVMEDIA_TYPE_AUDIO;
    }
    if (m_videoStream < 0 && !hasAudio) {
        close();
        return false;
    }
    return true;
}

QSize MovieSource::videoSize() const {
    if (!m_format || m_videoStream < 0) return {0, 0};
    const AVCodecParameters* p = m_format->streams[m_videoStream]->codecpar;
    return {qMax(0, p->width), qMax(0, p->height)};
}

double MovieSource::durationSeconds() const {
    if (!m_format || m_format->duration == AV_NOPTS_VALUE || m_format->duration < 0) return 0;
    return static_cast<double>(m_format->duration) / AV_TIME_BASE;
}

std::optional<QImage> MovieSource::decodeFirstFrame() {
    if (!m_format || m_videoStream < 0) return std::nullopt;
    const AVCodecParameters* params = m_format->streams[m_videoStream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    if (!codec) return std::nullopt;
    std::unique_ptr<AVCodecContext, CodecContextFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), params) < 0) return std::nullopt;
    // Slice threads only: frame threads would hold the first frame back.
    decoder->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame) return std::nullopt;
    for (int n = 0; n < MaxPacketsForFirstFrame; ++n) {
        if (av_read_frame(m_format, packet.get()) < 0) {
            // End of file: frames still held by the decoder come out now.
            avcodec_send_packet(decoder.get(), nullptr);
            if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) return toImage(*frame);
            return std::nullopt;
        }
        const bool ours = packet->stream_index == m_videoStream;
        // A damaged packet is skipped; a later one may still decode.
        if (ours) avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (ours && avcodec_receive_frame(decoder.get(), frame.get()) == 0) return toImage(*frame);
    }
    return std::nullopt;
}

/*
 * Plays a JPEG XL file frame by frame, with one libjxl decoder kept alive between calls. Each read
 * runs the decoder's events until a frame is whole, feeding it pieces of the file on demand, and
 * the next call goes on from there. Size, channels, timing and colour profile arrive before the
 * first frame, so they are kept in members for the later ones. Going back to the first frame takes
 * a restart, which makes a new decoder. hasSecondFrame uses a decoder of its own but moves the
 * position of the file it is given.
 */
#include "pictures/JxlFrames.h"

#include <QColorSpace>
#include <QIODevice>

#include <jxl/decode.h>

namespace {

// The most one read adds to the input (1 MiB); bytes still unread come on top.
constexpr qint64 kInputPiece = 1 << 20;

} // namespace

JxlFrames::JxlFrames(QIODevice& file) : m_file(file), m_dec(nullptr, &JxlDecoderDestroy) {
    restart();
}

JxlFrames::~JxlFrames() = default;

// Hands the decoder the next piece of the file, keeping what it has not used yet.
bool JxlFrames::feed() {
    // The decoder points into m_input, so it must let go before the array changes. With 100 bytes
    // unread, those 100 stay at the front and the new piece follows them.
    const size_t unread = JxlDecoderReleaseInput(m_dec.get());
    m_input = m_input.right(static_cast<qsizetype>(unread));
    const QByteArray more = m_file.read(kInputPiece);
    if (more.isEmpty()) return false;
    m_input += more;
    return JxlDecoderSetInput(m_dec.get(), reinterpret_cast<const uint8_t*>(m_input.constData()),
                              static_cast<size_t>(m_input.size())) == JXL_DEC_SUCCESS;
}

bool JxlFrames::restart() {
    // The old decoder goes before the input it may still point into is cleared.
    m_dec.reset(JxlDecoderCreate(nullptr));
    m_input.clear();
    if (!m_dec || !m_file.seek(0)) return false;
    if (JxlDecoderSubscribeEvents(m_dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                   JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE) !=
        JXL_DEC_SUCCESS)
        return false;
    return feed();
}

bool JxlFrames::read(QImage& frame, int& delayMs) {
    if (!m_dec) return false;
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    // The format is local, but the basic info comes only once per decoder: later calls take the
    // channel count from the member.
    format.num_channels = uint32_t(m_channels);
    for (;;) {
        switch (JxlDecoderProcessInput(m_dec.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (JxlDecoderGetBasicInfo(m_dec.get(), &info) != JXL_DEC_SUCCESS) return false;
            // Orientations from JXL_ORIENT_TRANSPOSE up swap the sides: 4000 x 3000 stored is
            // shown as 3000 x 4000.
            const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
            m_size = swapped ? QSize(int(info.ysize), int(info.xsize))
                             : QSize(int(info.xsize), int(info.ysize));
            m_alpha = info.alpha_bits > 0;
            m_channels = info.num_color_channels == 1 && !m_alpha ? 1 : 4;
            format.num_channels = uint32_t(m_channels);
            const JxlAnimationHeader& a = info.animation;
            // 10 ticks a second over 1 give 100 ms a tick; a zero numerator gives 0 instead of a
            // division by zero.
            m_msPerTick = a.tps_numerator ? 1000.0 * a.tps_denominator / a.tps_numerator : 0;
            // Repeats after the first showing: 3 loops give 2, 1 gives 0, and 0 (endless) gives
            // -1. The cap keeps the value within int.
            m_repeats = a.num_loops == 0 ? -1 : int(std::min<uint32_t>(a.num_loops, 1 << 20)) - 1;
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            size_t size = 0;
            m_icc.clear();
            if (JxlDecoderGetICCProfileSize(m_dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                            &size) == JXL_DEC_SUCCESS &&
                size > 0) {
                m_icc.resize(static_cast<qsizetype>(size));
                if (JxlDecoderGetColorAsICCProfile(
                        m_dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                        reinterpret_cast<uint8_t*>(m_icc.data()), size) != JXL_DEC_SUCCESS)
                    m_icc.clear();
            }
            break;
        }
        case JXL_DEC_FRAME: {
            JxlFrameHeader header{};
            if (JxlDecoderGetFrameHeader(m_dec.get(), &header) != JXL_DEC_SUCCESS) return false;
            // Held until the frame's pixels are complete, when it becomes the delay.
            m_ticks = int(std::min<uint32_t>(header.duration, 1 << 24));
            break;
        }
        // The decoder fills this buffer during later JxlDecoderProcessInput calls, so the image
        // must keep its storage until JXL_DEC_FULL_IMAGE. After a false return it may be only
        // partly filled.
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            frame = QImage(m_size, m_channels == 1 ? QImage::Format_Grayscale8
                                   : m_alpha       ? QImage::Format_RGBA8888
                                                   : QImage::Format_RGBX8888);
            if (frame.isNull()) return false;
            // Rows are packed in the buffer: the image's lines must be exactly as long.
            format.align = static_cast<size_t>(frame.bytesPerLine());
            size_t needed = 0;
            if (JxlDecoderImageOutBufferSize(m_dec.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed > static_cast<size_t>(frame.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(m_dec.get(), &format, frame.bits(),
                                            static_cast<size_t>(frame.sizeInBytes())) !=
                    JXL_DEC_SUCCESS)
                return false;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            if (!m_icc.isEmpty()) frame.setColorSpace(QColorSpace::fromIccProfile(m_icc));
            // Rounded to the nearest millisecond: 3 ticks of 33.37 ms give 100.
            delayMs = int(m_ticks * m_msPerTick + 0.5);
            return true;
        case JXL_DEC_NEED_MORE_INPUT:
            if (!feed()) return false;
            break;
        default:
            return false; // the last frame was shown (success), or the file is broken
        }
    }
}

bool JxlFrames::takes(const QByteArray& head) {
    const JxlSignature s = JxlSignatureCheck(reinterpret_cast<const uint8_t*>(head.constData()),
                                             static_cast<size_t>(head.size()));
    return s == JXL_SIG_CODESTREAM || s == JXL_SIG_CONTAINER;
}

// Without JXL_DEC_FULL_IMAGE among the events no pixels are asked for, and the search stops at the
// second frame's header. A still picture is turned down at its basic info.
bool JxlFrames::hasSecondFrame(QIODevice& file) {
    std::unique_ptr<JxlDecoder, void (*)(JxlDecoder*)> dec(JxlDecoderCreate(nullptr),
                                                           &JxlDecoderDestroy);
    if (!dec || !file.seek(0) ||
        JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FRAME) != JXL_DEC_SUCCESS)
        return false;
    QByteArray input;
    int frames = 0;
    for (;;) {
        switch (JxlDecoderProcessInput(dec.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info{};
            if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS || !info.have_animation)
                return false;
            break;
        }
        case JXL_DEC_FRAME:
            if (++frames == 2) return true;
            break;
        case JXL_DEC_NEED_MORE_INPUT: {
            const size_t unread = JxlDecoderReleaseInput(dec.get());
            input = input.right(static_cast<qsizetype>(unread));
            const QByteArray more = file.read(kInputPiece);
            if (more.isEmpty()) return false;
            input += more;
            if (JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(input.constData()),
                                   static_cast<size_t>(input.size())) != JXL_DEC_SUCCESS)
                return false;
            break;
        }
        // An animation that ends after one frame comes here too, as do errors.
        default:
            return false;
        }
    }
}

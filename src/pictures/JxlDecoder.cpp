#include "pictures/JxlDecoder.h"

#include <QColorSpace>
#include <QIODevice>

#include <jxl/decode.h>

#include <memory>

namespace {

constexpr qint64 kInputPiece = 1 << 20;
// A codestream holds its header in the first bytes and its picture in no more than a generous
// multiple of its pixels; more input than that is padding, and libjxl, fed on, decodes it into
// ever larger buffers.
constexpr qint64 kHeaderBound = 16 << 20;
qint64 inputBound(const JxlBasicInfo* info) {
    if (!info) return kHeaderBound;
    return kHeaderBound + qint64(info->xsize) * qint64(info->ysize) * 16;
}

struct DecoderFree {
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};

// Orientations 5 to 8 turn the picture by a quarter: its sides swap once applied.
QSize shownSize(const JxlBasicInfo& info) {
    const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
    return swapped ? QSize(int(info.ysize), int(info.xsize))
                   : QSize(int(info.xsize), int(info.ysize));
}

} // namespace

namespace JpegXlDecoder {

bool takes(const QByteArray& head) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
    const JxlSignature s = JxlSignatureCheck(bytes, static_cast<size_t>(head.size()));
    return s == JXL_SIG_CODESTREAM || s == JXL_SIG_CONTAINER;
}

QImage decode(QIODevice& file, const AcceptSize& accept) {
    std::unique_ptr<JxlDecoder, DecoderFree> dec(JxlDecoderCreate(nullptr));
    if (!dec) return {};
    if (JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                 JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS)
        return {};
    if (!file.seek(0)) return {};
    // The file is handed over in pieces as the decoder asks for more, so that only what the
    // picture needs is ever read, however large the file is.
    QByteArray input;
    JxlBasicInfo info{};
    bool haveInfo = false;
    const auto feed = [&]() {
        const size_t unread = JxlDecoderReleaseInput(dec.get());
        input = input.right(static_cast<qsizetype>(unread));
        if (file.pos() >= inputBound(haveInfo ? &info : nullptr)) return false;
        const QByteArray more = file.read(kInputPiece);
        if (more.isEmpty()) return false;
        input += more;
        return JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(input.constData()),
                                  static_cast<size_t>(input.size())) == JXL_DEC_SUCCESS;
    };
    if (!feed()) return {};

    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage image;
    QColorSpace space;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
        switch (status) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) return {};
            haveInfo = true;
            const QSize full = shownSize(info);
            if (full.isEmpty() || !accept(full)) return {};
            const bool grey = info.num_color_channels == 1 && info.alpha_bits == 0;
            format.num_channels = grey ? 1 : 4;
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            size_t size = 0;
            if (JxlDecoderGetICCProfileSize(dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                            &size) == JXL_DEC_SUCCESS &&
                size > 0) {
                QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
                if (JxlDecoderGetColorAsICCProfile(
                        dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                        reinterpret_cast<uint8_t*>(icc.data()), size) == JXL_DEC_SUCCESS)
                    space = QColorSpace::fromIccProfile(icc);
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            const QSize full = shownSize(info);
            image = QImage(full, format.num_channels == 1 ? QImage::Format_Grayscale8
                                 : info.alpha_bits        ? QImage::Format_RGBA8888
                                                          : QImage::Format_RGBX8888);
            if (image.isNull()) return {};
            // Rows are packed in the buffer: the image's lines must be exactly as long.
            format.align = static_cast<size_t>(image.bytesPerLine());
            size_t needed = 0;
            if (JxlDecoderImageOutBufferSize(dec.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed > static_cast<size_t>(image.sizeInBytes()))
                return {};
            if (JxlDecoderSetImageOutBuffer(dec.get(), &format, image.bits(),
                                            static_cast<size_t>(image.sizeInBytes())) !=
                JXL_DEC_SUCCESS)
                return {};
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture; an animation's other frames are not shown.
            image.setColorSpace(space);
            return image;
        case JXL_DEC_NEED_MORE_INPUT:
            if (!feed()) return {}; // the file ends before the picture does
            break;
        default:
            // Errors and anything unexpected.
            return {};
        }
    }
}

} // namespace JpegXlDecoder

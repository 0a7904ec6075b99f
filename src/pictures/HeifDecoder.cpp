#include "pictures/HeifDecoder.h"

#include <QColorSpace>
#include <QIODevice>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct NclxFree {
    void operator()(heif_color_profile_nclx* p) const { heif_nclx_color_profile_free(p); }
};

// The colour space recorded in the file: an ICC profile, or the coded primaries when they are
// wider than sRGB (phones write Display P3 that way).
QColorSpace colourSpaceOf(const heif_image_handle* handle) {
    const size_t iccSize = heif_image_handle_get_raw_color_profile_size(handle);
    if (iccSize > 0) {
        QByteArray icc(static_cast<qsizetype>(iccSize), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok)
            return QColorSpace::fromIccProfile(icc);
    }
    heif_color_profile_nclx* nclx = nullptr;
    const heif_error read = heif_image_handle_get_nclx_color_profile(handle, &nclx);
    // libheif hands the profile over even when it reports values it does not know: ours to free.
    const std::unique_ptr<heif_color_profile_nclx, NclxFree> owned(nclx);
    if (read.code != heif_error_Ok || !nclx) return {};
    QColorSpace space;
    const bool srgbCurve =
        nclx->transfer_characteristics == heif_transfer_characteristic_IEC_61966_2_1;
    if (nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1 && srgbCurve)
        space = QColorSpace(QColorSpace::DisplayP3);
    return space;
}

// libheif reads through the file itself, only the boxes and picture data it needs, so that a
// file padded to any size costs no more than the picture in it.
int64_t readerPosition(void* file) {
    return static_cast<QIODevice*>(file)->pos();
}

int readerRead(void* data, size_t size, void* file) {
    auto* device = static_cast<QIODevice*>(file);
    return device->read(static_cast<char*>(data), static_cast<qint64>(size)) ==
                   static_cast<qint64>(size)
               ? 0
               : 1;
}

int readerSeek(int64_t position, void* file) {
    return static_cast<QIODevice*>(file)->seek(position) ? 0 : 1;
}

heif_reader_grow_status readerWait(int64_t targetSize, void* file) {
    return targetSize > static_cast<QIODevice*>(file)->size()
               ? heif_reader_grow_status_size_beyond_eof
               : heif_reader_grow_status_size_reached;
}

const heif_reader kFileReader{1, readerPosition, readerRead, readerSeek, readerWait};

} // namespace

namespace HeifDecoder {

bool takes(const QByteArray& head) {
    if (head.size() < 12) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
    return heif_check_filetype(bytes, static_cast<int>(head.size())) == heif_filetype_yes_supported;
}

QImage decode(QIODevice& file, const AcceptSize& accept) {
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return {};
    if (!file.seek(0)) return {};
    // `file` outlives the context, which reads from it until it is freed.
    if (heif_context_read_from_reader(context.get(), &kFileReader, &file, nullptr).code !=
        heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    const QSize full(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    if (full.isEmpty() || !accept(full)) return {};
    // A grid may claim an output far larger than the picture's declared size, and libheif
    // would fill it: no side may pass the declared size by more than the padding of coded
    // pictures to whole coding blocks (up to 64 pixels, twice that for room), and nothing
    // larger than the declared size comes out.
    heif_context_set_maximum_image_size_limit(context.get(),
                                              std::max(full.width(), full.height()) + 128);

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          nullptr)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, ImageRelease> decoded(rawImage);
    const int w = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!plane || w <= 0 || h <= 0 || w > full.width() || h > full.height()) return {};
    QImage image(w, h, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull()) return {};
    const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), plane + static_cast<ptrdiff_t>(y) * stride, rowBytes);
    image.setColorSpace(colourSpaceOf(handle.get()));
    return image;
}

} // namespace HeifDecoder

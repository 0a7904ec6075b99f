/*
 * Turns a QImage into a HEIC, AVIF or JPEG XL file by calling libheif and libjxl directly, which
 * lets a test choose orientation, EXIF block and colour profile. Both writers first convert to
 * packed 8-bit RGB, carry a success flag through the encoder calls, free the encoder objects on
 * failure as well, and report the outcome as a bool. The EXIF builder returns a block that can be
 * passed to the HEIF writer through its options. The functions are inline, so several test
 * programs' sources can include them.
 */
#pragma once
// Writing HEIC, AVIF and JPEG XL test pictures with the formats' own encoders.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <jxl/encode.h>
#include <libheif/heif.h>

#include <cstring>
#include <vector>

namespace format_encoders {

// The defaults give a plain HEIC file: orientation 1 is the upright one, and the two empty arrays
// add nothing to it.
struct HeifOptions {
    bool av1 = false;    // AVIF instead of HEIC
    int orientation = 1; // written as the file's rotation and mirroring (irot/imir)
    QByteArray exif;     // a TIFF-format EXIF block, when not empty
    QByteArray icc;      // an embedded colour profile, when not empty
};

// Writes `image` (RGB) to `path`; false when the encoder is missing or fails.
inline bool writeHeif(const QImage& source, const QString& path, const HeifOptions& o) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool ok = heif_context_get_encoder_for_format(
                  ctx, o.av1 ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
                  .code == heif_error_Ok;
    // The pointers start as null, so the clean-up at the end releases only what was really
    // created, whichever step failed.
    heif_image* img = nullptr;
    heif_image_handle* handle = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        ok = heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                               heif_chroma_interleaved_RGB, &img)
                     .code == heif_error_Ok &&
             heif_image_add_plane(img, heif_channel_interleaved, image.width(), image.height(), 8)
                     .code == heif_error_Ok;
    }
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
        // Rows are copied one by one because the two strides may differ: at a width of 97 a row
        // has 291 bytes of pixels, but QImage pads it to 292.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(plane + y * stride, image.constScanLine(y), size_t(image.width()) * 3);
        // The profile belongs to the image, so it has to be set before the encoding.
        if (!o.icc.isEmpty())
            heif_image_set_raw_color_profile(img, "prof", o.icc.constData(), size_t(o.icc.size()));
        options->image_orientation = heif_orientation(o.orientation);
        ok = heif_context_encode_image(ctx, img, encoder, options, &handle).code == heif_error_Ok;
    }
    // The EXIF block is attached to the encoded picture through its handle, which exists only
    // after the encoding, and must be added before the file is written.
    if (ok && !o.exif.isEmpty())
        ok = heif_context_add_exif_metadata(ctx, handle, o.exif.constData(), int(o.exif.size()))
                 .code == heif_error_Ok;
    if (ok)
        ok = heif_context_write_to_file(ctx, QFile::encodeName(path).constData()).code ==
             heif_error_Ok;
    heif_encoding_options_free(options);
    if (handle) heif_image_handle_release(handle);
    if (img) heif_image_release(img);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(ctx);
    return ok;
}

// Writes `image` (RGB, lossless) to `path` as JPEG XL with the given EXIF-style orientation.
inline bool writeJxl(const QImage& source, const QString& path, int orientation = 1) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    JxlEncoder* enc = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(image.width());
    info.ysize = uint32_t(image.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    // libjxl needs the original profile kept for lossless coding; without this the lossless
    // setting below would be refused.
    info.uses_original_profile = JXL_TRUE;
    info.orientation = JxlOrientation(orientation);
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    bool ok = JxlEncoderSetBasicInfo(enc, &info) == JXL_ENC_SUCCESS &&
              JxlEncoderSetColorEncoding(enc, &colour) == JXL_ENC_SUCCESS;
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
    ok = ok && JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS;
    // Packed rows: the encoder takes no stride.
    QByteArray pixels;
    // Leaves out the padding that QImage adds to reach a multiple of 4 bytes per row; left in, it
    // would shift each following row.
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    ok = ok && JxlEncoderAddImageFrame(settings, &format, pixels.constData(),
                                       size_t(pixels.size())) == JXL_ENC_SUCCESS;
    // Tells the encoder that no more frames follow. It must come before the output loop, which
    // could otherwise not reach the final success status.
    JxlEncoderCloseInput(enc);
    std::vector<uint8_t> out(4096);
    uint8_t* next = out.data();
    size_t avail = out.size();
    JxlEncoderStatus status = JXL_ENC_NEED_MORE_OUTPUT;
    while (ok && status == JXL_ENC_NEED_MORE_OUTPUT) {
        status = JxlEncoderProcessOutput(enc, &next, &avail);
        if (status == JXL_ENC_NEED_MORE_OUTPUT) {
            // Resizing may move the buffer, so the write position is kept as an offset and
            // rebuilt. With 4000 of 4096 bytes used, the new size is 8192, writing goes on at 4000
            // and 4192 bytes are free.
            const size_t used = size_t(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            avail = out.size() - used;
        }
    }
    ok = ok && status == JXL_ENC_SUCCESS;
    JxlEncoderDestroy(enc);
    if (!ok) return false;
    QFile f(path);
    // The file ends where the encoder stopped, not at the vector's size, and a short write counts
    // as a failure.
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(out.data()),
                                                   next - out.data()) == next - out.data();
}

// A TIFF-format EXIF block holding only an orientation.
inline QByteArray exifWithOrientation(int orientation) {
    // The length is given explicitly because the literal holds zero bytes, which would otherwise
    // end it early.
    QByteArray b("MM\0\x2a\0\0\0\x08", 8);
    b.append("\0\x01", 2);                   // one entry
    b.append("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, 1 value
    // A 16-bit value sits at the front of the 4-byte value field, high byte first, and the rest is
    // filled with zeros: orientation 6 becomes 0, 6, 0, 0.
    b.append(char(0)).append(char(orientation)).append(2, '\0');
    b.append(4, '\0'); // no next IFD
    return b;
}

} // namespace format_encoders

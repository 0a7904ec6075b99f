/*
 * Turns a PNG into images of 32-bit pixels by driving libpng over a cancellable file. readHeader()
 * comes first: it creates the libpng structs, works out size, alpha and colour conversion, and
 * fixes the pixel layout the read loops depend on. Then either reduced() feeds rows one at a time
 * to a RowReducer, or whole() fills a full-size image. Both carry on where the header reading
 * stopped, so a decoder can give its pixels only once. A failed read or a libpng error lands at
 * the setjmp of the method then running.
 */
#include "pictures/PngStreamDecoder.h"

#include "pictures/CancellableFile.h"
#include "pictures/RowReducer.h"

#include <QColorSpace>
#include <QColorTransform>

#include <vector>

#include <png.h>

namespace {

// libpng requires that its error handler never returns, so this goes back to the setjmp point
// armed last.
[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void keepQuiet(png_structp, png_const_charp) {}

void readFromFile(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<CancellableFile*>(png_get_io_ptr(png));
    size_t done = 0;
    // A read may give fewer bytes than asked, but libpng counts on all of them: with 8192 wanted
    // and 5000 received, the next pass asks for 3192. png_error does not return.
    while (done < length) {
        const qint64 n = file->read(reinterpret_cast<char*>(data) + done, qint64(length - done));
        if (n <= 0) png_error(png, "the file ends here");
        done += size_t(n);
    }
}

// Premultiplies one row of ARGB32 in place: averages of premultiplied pixels are the true ones.
void premultiply(quint32* row, int width) {
    for (int x = 0; x < width; ++x) {
        const quint32 p = row[x], a = p >> 24;
        if (a == 255) continue;
        // Adding 127 rounds to nearest: c = 200 at a = 128 gives 25727 / 255 = 100.
        const auto mul = [a](quint32 c) { return (c * a + 127) / 255; };
        row[x] = a << 24 | mul((p >> 16) & 0xff) << 16 | mul((p >> 8) & 0xff) << 8 | mul(p & 0xff);
    }
}

} // namespace

struct PngStreamDecoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool alpha = false;
    bool convert = false;
    QColorTransform toSrgb;

    ~State() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

PngStreamDecoder::PngStreamDecoder(CancellableFile& file)
    : m(std::make_unique<State>()), m_file(file) {}

PngStreamDecoder::~PngStreamDecoder() = default;

bool PngStreamDecoder::takes(const QByteArray& head) {
    return head.startsWith("\x89PNG\r\n\x1a\n");
}

bool PngStreamDecoder::readHeader() {
    // libpng checks the signature itself, so it must start at the first byte.
    m_file.seek(0);
    m->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, keepQuiet);
    if (!m->png) return false;
    m->info = png_create_info_struct(m->png);
    if (!m->info) return false;
    png_structp png = m->png;
    png_infop info = m->info;
    // Errors from here on return false. reduced() and whole() arm their own jump, because jumping
    // into a function that has returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &m_file, readFromFile);
    // Any side up to the format's own limit: the budget is checked on what is allocated.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, 16 * 1024 * 1024);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
    m_size = QSize(int(w), int(h));
    m_streams = interlace == PNG_INTERLACE_NONE;
    // Transparency in a tRNS chunk counts too: png_set_expand below makes an alpha channel of it.
    m->alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    QColorSpace space;
    // A profile wins over an sRGB chunk, and that over gamma. If no valid space results, the
    // numbers are kept as they are.
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile) {
        space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), int(length)));
    } else if (!png_get_valid(png, info, PNG_INFO_sRGB)) {
        // Without a profile, a stated gamma (and primaries) say what the numbers mean.
        double gamma = 0;
        // gAMA holds the encoding exponent, so its inverse is needed: 0.45455 becomes 2.2.
        if (png_get_gAMA(png, info, &gamma) && gamma > 0) {
            double wx = 0, wy = 0, rx = 0, ry = 0, gx = 0, gy = 0, bx = 0, by = 0;
            if (png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by))
                space =
                    QColorSpace(QPointF(wx, wy), QPointF(rx, ry), QPointF(gx, gy), QPointF(bx, by),
                                QColorSpace::TransferFunction::Gamma, float(1 / gamma));
            if (!space.isValid())
                space = QColorSpace(QColorSpace::Primaries::SRgb,
                                    QColorSpace::TransferFunction::Gamma, float(1 / gamma));
        }
    }
    const QColorSpace srgb(QColorSpace::SRgb);
    if (space.isValid() && space != srgb) {
        m->toSrgb = space.transformationToColorSpace(srgb);
        m->convert = true;
    }

    // Every kind of PNG as 8-bit BGRA in memory, which is ARGB32.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    // The filler only pads pixels that have no alpha channel.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png);
    png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    png_set_interlace_handling(png); // for whole(); rows are streamed only when not interlaced
    png_read_update_info(png, info);
    // Both readers hand libpng buffers of four bytes per pixel; any other row length would overrun
    // or misread them.
    return png_get_rowbytes(png, info) == size_t(w) * 4;
}

QImage PngStreamDecoder::reduced(QSize wanted) {
    if (!m->png || !m_streams || wanted.isEmpty()) return {};
    const QImage::Format format =
        m->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    RowReducer reducer(m_size, wanted, format);
    std::vector<quint32> row(size_t(m_size.width()));
    if (!reducer.isValid()) return {};
    // The reducer and the row buffer are built before this point, so they are still usable after a
    // jump.
    if (setjmp(png_jmpbuf(m->png))) {
        // Cut short: what came is shown, as for a JPEG; a cancel or nothing at all is not.
        if (m_file.isCancelled() || reducer.rowsAdded() == 0) return {};
        return reducer.take();
    }
    for (int y = 0; y < m_size.height(); ++y) {
        png_read_row(m->png, reinterpret_cast<png_bytep>(row.data()), nullptr);
        if (m->convert) {
            // Wraps the row buffer without copying, so the conversion changes the row itself. It
            // works on unpremultiplied colours and therefore precedes premultiply().
            QImage line(reinterpret_cast<uchar*>(row.data()), m_size.width(), 1,
                        m->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            line.applyColorTransform(m->toSrgb);
        }
        if (m->alpha) premultiply(row.data(), m_size.width());
        reducer.addRow(row.data());
    }
    if (m_file.isCancelled()) return {};
    return reducer.take();
}

QImage PngStreamDecoder::whole() {
    if (!m->png) return {};
    QImage image(m_size, m->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    std::vector<png_bytep> rows(size_t(m_size.height()));
    // An interlaced picture is filled in several passes over the image, so libpng needs every
    // row's address at once.
    for (int y = 0; y < m_size.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);
    if (setjmp(png_jmpbuf(m->png))) return {}; // cut short, broken or cancelled
    png_read_image(m->png, rows.data());
    png_read_end(m->png, nullptr); // a file without its end is not whole
    if (m_file.isCancelled()) return {};
    if (m->convert) image.applyColorTransform(m->toSrgb);
    return image;
}

#include "pictures/JpegStreamDecoder.h"

#include "pictures/CancellableFile.h"
#include "pictures/RowReducer.h"

#include <QColorSpace>
#include <QColorTransform>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

constexpr size_t kReadChunk = 64 * 1024;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32 = JCS_EXT_XRGB;
#endif

struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg ends a decode it cannot go on with here; the message itself is not wanted.
[[noreturn]] void jumpOut(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

void keepQuiet(j_common_ptr) {}

struct Source {
    jpeg_source_mgr pub;
    CancellableFile* file = nullptr;
    JOCTET buffer[kReadChunk];
    bool ended = false; // the file gave no more bytes: the rest of the picture is not there
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    const qint64 n = src->file->read(reinterpret_cast<char*>(src->buffer), kReadChunk);
    if (src->file->isCancelled()) ERREXIT(cinfo, JERR_INPUT_EOF);
    if (n <= 0) {
        // As libjpeg's own file reader does: an end marker, so the part that came is shown.
        src->ended = true;
        src->buffer[0] = 0xff;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0) return;
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        fillInput(cinfo);
        if (src->ended) return;
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

// CMYK as Adobe writes it (inverted), made RGB the way a plain decoder does.
void cmykToRgb(const uchar* in, quint32* out, int width) {
    for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = 0xff000000u | quint32(in[0] * k / 255) << 16 | quint32(in[1] * k / 255) << 8 |
                 quint32(in[2] * k / 255);
    }
}

} // namespace

struct JpegStreamDecoder::State {
    jpeg_decompress_struct cinfo{};
    ErrorJump error{};
    Source source{};
    bool created = false;
    bool cmyk = false;
    QColorTransform toSrgb; // identity when the picture is untagged or already sRGB
    bool convert = false;
    std::vector<uchar> row; // one decoded row as libjpeg gives it

    ~State() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }

    // The decoded row in RGB32, in sRGB.
    void finishRow(quint32* out, int width) {
        if (cmyk) cmykToRgb(row.data(), out, width);
        if (convert) {
            QImage line(reinterpret_cast<uchar*>(out), width, 1, QImage::Format_RGB32);
            line.applyColorTransform(toSrgb);
        }
    }
};

JpegStreamDecoder::JpegStreamDecoder(CancellableFile& file, qint64 memoryLimit)
    : m(std::make_unique<State>()), m_file(file) {
    jpeg_decompress_struct& c = m->cinfo;
    c.err = jpeg_std_error(&m->error.pub);
    m->error.pub.error_exit = jumpOut;
    m->error.pub.output_message = keepQuiet;
    if (setjmp(m->error.jump)) return;
    jpeg_create_decompress(&c);
    m->created = true;
    // Beyond this libjpeg refuses (it keeps no backing store): whole-picture buffers of a
    // progressive file, or the tables of a lying header, cannot take more.
    c.mem->max_memory_to_use = long(std::min<qint64>(memoryLimit, LONG_MAX));
    m->source.file = &file;
    m->source.pub.init_source = initSource;
    m->source.pub.fill_input_buffer = fillInput;
    m->source.pub.skip_input_data = skipInput;
    m->source.pub.resync_to_restart = jpeg_resync_to_restart;
    m->source.pub.term_source = termSource;
    c.src = &m->source.pub;
}

JpegStreamDecoder::~JpegStreamDecoder() = default;

bool JpegStreamDecoder::takes(const QByteArray& head) {
    return head.size() >= 3 && uchar(head[0]) == 0xff && uchar(head[1]) == 0xd8 &&
           uchar(head[2]) == 0xff;
}

bool JpegStreamDecoder::readHeader() {
    if (!m->created) return false;
    jpeg_decompress_struct& c = m->cinfo;
    m_file.seek(0);
    if (setjmp(m->error.jump)) return false;
    jpeg_save_markers(&c, JPEG_APP0 + 2, 0xffff);
    if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return false;
    m_size = QSize(int(c.image_width), int(c.image_height));
    m_sequential = !c.progressive_mode;
    m->cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    m_coefficientBytes = 0;
    for (int i = 0; i < c.num_components; ++i)
        m_coefficientBytes += qint64(c.comp_info[i].width_in_blocks) *
                              c.comp_info[i].height_in_blocks * qint64(sizeof(JBLOCK));
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&c, &icc, &iccLength) && icc) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(icc), int(iccLength)));
        std::free(icc);
        const QColorSpace srgb(QColorSpace::SRgb);
        // Profiles of other colour models (CMYK) are not converted, as elsewhere.
        if (space.isValid() && space != srgb && !m->cmyk) {
            m->toSrgb = space.transformationToColorSpace(srgb);
            m->convert = true;
        }
    }
    return !m_size.isEmpty();
}

QImage JpegStreamDecoder::reduced(QSize wanted) {
    if (m_size.isEmpty() || wanted.isEmpty()) return {};
    jpeg_decompress_struct& c = m->cinfo;
    // The smallest of 1/8, 1/4, 1/2 and 1 that still covers the wanted size.
    int denom = 8;
    while (denom > 1 && ((m_size.width() + denom - 1) / denom < wanted.width() ||
                         (m_size.height() + denom - 1) / denom < wanted.height()))
        denom /= 2;
    std::unique_ptr<RowReducer> reducer;
    std::vector<quint32> out;
    if (setjmp(m->error.jump)) return {};
    c.scale_num = 1;
    c.scale_denom = unsigned(denom);
    c.out_color_space = m->cmyk ? JCS_CMYK : kRgb32;
    c.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&c);
    const QSize scaled(int(c.output_width), int(c.output_height));
    reducer = std::make_unique<RowReducer>(scaled, wanted, QImage::Format_RGB32);
    if (!reducer->isValid()) return {};
    m->row.resize(size_t(scaled.width()) * 4);
    out.resize(size_t(scaled.width()));
    jpeg_start_decompress(&c);
    while (c.output_scanline < c.output_height && !m->source.ended) {
        JSAMPROW rows[1] = {m->cmyk ? m->row.data() : reinterpret_cast<JSAMPLE*>(out.data())};
        if (jpeg_read_scanlines(&c, rows, 1) != 1) break;
        m->finishRow(out.data(), scaled.width());
        reducer->addRow(out.data());
    }
    if (m_file.isCancelled()) return {};
    return reducer->take();
}

bool JpegStreamDecoder::region(const QRect& region, int bandHeight,
                               const std::function<void(int top, const QImage& rows)>& band) {
    const QRect r = region.intersected(QRect(QPoint(0, 0), m_size));
    if (r.isEmpty() || bandHeight <= 0) return false;
    jpeg_decompress_struct& c = m->cinfo;
    QImage rows;
    std::vector<quint32> out;
    int filled = 0;
    if (setjmp(m->error.jump)) return false;
    c.scale_num = 1;
    c.scale_denom = 1;
    c.out_color_space = m->cmyk ? JCS_CMYK : kRgb32;
    c.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&c);
    // libjpeg widens the crop to whole blocks; a block more on each side keeps the smoothing of
    // subsampled colour at the edges as in a whole decode. The extra is cut off below.
    const int from = std::max(0, r.left() - 16), to = std::min(m_size.width(), r.right() + 17);
    JDIMENSION left = JDIMENSION(from), width = JDIMENSION(to - from);
    jpeg_crop_scanline(&c, &left, &width);
    const int skew = r.left() - int(left);
    m->row.resize(size_t(width) * 4);
    out.resize(width);
    if (r.top() > 0 && jpeg_skip_scanlines(&c, JDIMENSION(r.top())) != JDIMENSION(r.top()))
        return false;
    rows = QImage(r.width(), std::min(bandHeight, r.height()), QImage::Format_RGB32);
    if (rows.isNull()) return false;
    while (int(c.output_scanline) < r.bottom() + 1) {
        if (m->source.ended || m_file.isCancelled()) return false;
        JSAMPROW line[1] = {m->cmyk ? m->row.data() : reinterpret_cast<JSAMPLE*>(out.data())};
        if (jpeg_read_scanlines(&c, line, 1) != 1) return false;
        m->finishRow(out.data(), int(width));
        std::copy_n(out.data() + skew, r.width(),
                    reinterpret_cast<quint32*>(rows.scanLine(filled)));
        if (++filled == rows.height()) {
            const int top = int(c.output_scanline) - filled;
            band(top, rows);
            filled = 0;
            const int left = r.bottom() + 1 - int(c.output_scanline);
            if (left > 0 && left < rows.height()) rows = rows.copy(0, 0, r.width(), left);
        }
    }
    return !m_file.isCancelled();
}

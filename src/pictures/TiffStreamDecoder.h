#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class CancellableFile;

// A TIFF read through libtiff by strips or tiles, for pictures too large to be held whole:
// reduced as its rows come, or (a tiled one) one part of it at full size. Reads only through
// the file, so a cancel stops it; libtiff's own allocations are held to the limit it is given.
class TiffStreamDecoder {
public:
    TiffStreamDecoder(CancellableFile& file, qint64 memoryLimit);
    ~TiffStreamDecoder();
    TiffStreamDecoder(const TiffStreamDecoder&) = delete;
    TiffStreamDecoder& operator=(const TiffStreamDecoder&) = delete;

    static bool takes(const QByteArray& head);

    // Reads the first picture's tags; false when it is not a TIFF libtiff can read.
    bool readHeader();
    QSize size() const { return m_size; }
    // Whether it can be read a strip or a row of tiles at a time within the limit; a picture
    // turned by its own orientation tag is not (the viewer turns pictures itself).
    bool streams() const { return m_streams; }
    bool decodesRegions() const { return m_streams && m_tiled; }
    // What is held while it is read, beside the picture it makes.
    qint64 readingBytes() const { return m_readingBytes; }

    // As JpegStreamDecoder's: the whole picture at `wanted`, colours in sRGB.
    QImage reduced(QSize wanted);
    // As JpegStreamDecoder's: `region` at full size, in bands of rows.
    bool region(const QRect& region, int bandHeight,
                const std::function<void(int top, const QImage& rows)>& band);

private:
    struct State;
    // Rows [top, top + rows.height()) of columns [left, left + rows.width()) into `rows`.
    bool readRows(int left, int top, QImage& rows);

    std::unique_ptr<State> m;
    CancellableFile& m_file;
    QSize m_size;
    bool m_tiled = false;
    bool m_streams = false;
    qint64 m_readingBytes = 0;
};

#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class CancellableFile;

// A JPEG read straight through libjpeg, for pictures too large to be held whole: reduced while it
// is decoded (the DCT's own 1/2 to 1/8 scaling, then row by row into a RowReducer), or one part
// of it at full size (a region). Reads only through the file, so a cancel stops it at its next
// read; libjpeg's own memory is held to the limit it is given, so a header that lies about the
// size can cost no more than that.
class JpegStreamDecoder {
public:
    JpegStreamDecoder(CancellableFile& file, qint64 memoryLimit);
    ~JpegStreamDecoder();
    JpegStreamDecoder(const JpegStreamDecoder&) = delete;
    JpegStreamDecoder& operator=(const JpegStreamDecoder&) = delete;

    static bool takes(const QByteArray& head);

    // Reads the header from the file's start; false when it is not a JPEG libjpeg can read.
    bool readHeader();
    QSize size() const { return m_size; }
    // Whether parts can be decoded alone: the rows of a progressive picture only come out once
    // the whole file is read.
    bool decodesRegions() const { return m_sequential; }
    // What libjpeg holds of a progressive picture until its last scan: every coefficient.
    qint64 wholeFileBytes() const { return m_coefficientBytes; }

    // The whole picture at `wanted` (no larger than its size), colours in sRGB. A file cut short
    // leaves the rest grey; a null picture when it fails or is cancelled.
    QImage reduced(QSize wanted);

    // The pixels of `region` (inside the picture) at full size, colours in sRGB, handed on in
    // bands of rows as they are decoded: `band(top, rows)` with `rows` as wide as the region.
    // Needs a fresh decoder (readHeader first). False when it failed or was cancelled.
    bool region(const QRect& region, int bandHeight,
                const std::function<void(int top, const QImage& rows)>& band);

private:
    struct State;
    std::unique_ptr<State> m;
    CancellableFile& m_file;
    QSize m_size;
    bool m_sequential = false;
    qint64 m_coefficientBytes = 0;
};

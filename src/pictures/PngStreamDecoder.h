#pragma once

#include <QImage>
#include <QSize>

#include <memory>

class CancellableFile;

// A PNG read through libpng with handlers of our own (Qt's reader leaves libpng printing its
// errors on standard error): whole, or row by row and reduced as the rows come for pictures too
// large to be held whole. Reads only through the file, so a cancel stops it at its next read.
// Interlaced pictures give their rows only after the last pass, so they are not streamed.
class PngStreamDecoder {
public:
    explicit PngStreamDecoder(CancellableFile& file);
    ~PngStreamDecoder();
    PngStreamDecoder(const PngStreamDecoder&) = delete;
    PngStreamDecoder& operator=(const PngStreamDecoder&) = delete;

    static bool takes(const QByteArray& head);

    // Reads the chunks before the pixels; false when it is not a PNG libpng can read.
    bool readHeader();
    QSize size() const { return m_size; }
    bool streams() const { return m_streams; }

    // The whole picture at its full size, interlaced or not, colours in sRGB; null when the
    // file is cut short (its end chunk missing), broken or cancelled, as Qt's reader would
    // refuse it. libpng's messages go nowhere: they are no message for the user.
    QImage whole();

    // The whole picture at `wanted` (no larger than its size), colours in sRGB. A file cut
    // short after some rows keeps the rest empty; null when it fails or is cancelled.
    QImage reduced(QSize wanted);

private:
    struct State;
    std::unique_ptr<State> m;
    CancellableFile& m_file;
    QSize m_size;
    bool m_streams = false;
};

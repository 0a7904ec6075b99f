#pragma once

#include "pictures/FrameSource.h"

#include <QByteArray>

#include <memory>

class QIODevice;
struct JxlDecoderStruct;

// The frames of an animated JPEG XL file through libjxl, turned by the file's own orientation
// as its first frame is. Reads the file in pieces, only as far as the frames need.
class JxlFrames : public FrameSource {
public:
    explicit JxlFrames(QIODevice& file); // the file outlives this
    ~JxlFrames() override;

    bool read(QImage& frame, int& delayMs) override;
    bool restart() override;
    int repeats() const override { return m_repeats; }

    // Whether the file's first bytes mark a JPEG XL file.
    static bool takes(const QByteArray& head);
    // Whether a JPEG XL file has a second frame to show; reads headers only, up to that frame.
    static bool hasSecondFrame(QIODevice& file);

private:
    bool feed();

    QIODevice& m_file;
    std::unique_ptr<JxlDecoderStruct, void (*)(JxlDecoderStruct*)> m_dec;
    QByteArray m_input;
    int m_repeats = 0;
    int m_channels = 4;
    bool m_alpha = false;
    QSize m_size;
    double m_msPerTick = 0;
    int m_ticks = 0;
    QByteArray m_icc;
};

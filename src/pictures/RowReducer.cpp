#include "pictures/RowReducer.h"

#include <algorithm>
#include <cmath>

class RowReducer::Stage {
public:
    virtual ~Stage() = default;
    virtual void push(const quint32* row) = 0;
};

// Two rows in, one row of half the width out: the exact average of each 2x2 block.
class RowReducer::Halving : public Stage {
public:
    Halving(int width, Stage& next) : m_pending(width), m_out(width / 2), m_next(next) {}

    void push(const quint32* row) override {
        if (!m_havePending) {
            std::copy(row, row + m_pending.size(), m_pending.begin());
            m_havePending = true;
            return;
        }
        m_havePending = false;
        const quint32* a = m_pending.data();
        constexpr quint32 mask = 0x00ff00ff;
        for (size_t i = 0; i < m_out.size(); ++i) {
            const quint32 p = a[2 * i], q = a[2 * i + 1], r = row[2 * i], s = row[2 * i + 1];
            // Two channels at once, each sum of four fits in its 16-bit lane.
            const quint32 rb = (p & mask) + (q & mask) + (r & mask) + (s & mask) + 0x00020002;
            const quint32 ag = ((p >> 8) & mask) + ((q >> 8) & mask) + ((r >> 8) & mask) +
                               ((s >> 8) & mask) + 0x00020002;
            m_out[i] = ((rb >> 2) & mask) | (((ag >> 2) & mask) << 8);
        }
        m_next.push(m_out.data());
    }

private:
    std::vector<quint32> m_pending;
    std::vector<quint32> m_out;
    Stage& m_next;
    bool m_havePending = false;
};

// Area averaging from w x h to W x H (W <= w, H <= h): each source pixel adds to the one or two
// output pixels it overlaps, weighted by how much of them it covers. Positions are kept in
// whole units (a source column is W units wide, an output one w), so the weights are exact.
class RowReducer::Area : public Stage {
public:
    Area(QSize source, QImage& result)
        : m_w(source.width()), m_h(source.height()), m_result(result), m_column(m_w),
          m_hrow(size_t(result.width()) * 4), m_acc(size_t(result.width()) * 4 * 2) {
        const qint64 W = result.width(), w = m_w;
        for (qint64 x = 0; x < w; ++x) {
            Column& c = m_column[size_t(x)];
            c.first = int(x * W / w);
            const qint64 boundary = (c.first + 1) * w;
            const qint64 end = (x + 1) * W;
            if (end <= boundary) {
                c.share = float(double(W) / double(w));
                c.rest = 0;
            } else {
                c.share = float(double(boundary - x * W) / double(w));
                c.rest = float(double(end - boundary) / double(w));
            }
        }
    }

    void push(const quint32* row) override {
        const int W = m_result.width(), H = m_result.height();
        if (m_outRow >= H) return;
        std::fill(m_hrow.begin(), m_hrow.end(), 0.0f);
        for (int x = 0; x < m_w; ++x) {
            const Column& c = m_column[size_t(x)];
            const quint32 p = row[x];
            const float ch[4] = {float(p & 0xff), float((p >> 8) & 0xff), float((p >> 16) & 0xff),
                                 float(p >> 24)};
            float* o = &m_hrow[size_t(c.first) * 4];
            for (int k = 0; k < 4; ++k)
                o[k] += c.share * ch[k];
            if (c.rest > 0 && c.first + 1 < W)
                for (int k = 0; k < 4; ++k)
                    o[4 + k] += c.rest * ch[k];
        }
        // This source row covers [y * H, (y + 1) * H) of units; output row j covers
        // [j * h, (j + 1) * h).
        const qint64 y = m_inRow++;
        const qint64 start = y * H, end = (y + 1) * H, boundary = (m_outRow + 1) * qint64(m_h);
        const float share = float(double(std::min(end, boundary) - start) / double(m_h));
        const float rest = end > boundary ? float(double(end - boundary) / double(m_h)) : 0.0f;
        float* cur = m_acc.data();
        float* next = m_acc.data() + size_t(W) * 4;
        for (size_t i = 0; i < m_hrow.size(); ++i) {
            cur[i] += share * m_hrow[i];
            next[i] += rest * m_hrow[i];
        }
        if (end >= boundary) {
            writeRow(cur);
            std::copy(next, next + size_t(W) * 4, cur);
            std::fill(next, next + size_t(W) * 4, 0.0f);
        }
    }

private:
    struct Column {
        int first = 0;
        float share = 0, rest = 0;
    };

    void writeRow(const float* acc) {
        auto* out = reinterpret_cast<quint32*>(m_result.scanLine(m_outRow++));
        // Sums of non-negative weights of bytes: rounding by adding a half is enough.
        const auto channel = [](float v) { return std::min(quint32(v + 0.5f), 255u); };
        for (int x = 0; x < m_result.width(); ++x) {
            const float* a = acc + size_t(x) * 4;
            out[x] = channel(a[0]) | channel(a[1]) << 8 | channel(a[2]) << 16 | channel(a[3]) << 24;
        }
    }

    const int m_w, m_h;
    QImage& m_result;
    std::vector<Column> m_column;
    std::vector<float> m_hrow;
    std::vector<float> m_acc; // the output row being filled, and the next one
    int m_inRow = 0;
    int m_outRow = 0;
};

RowReducer::RowReducer(QSize source, QSize wanted, QImage::Format format) {
    if (source.isEmpty() || wanted.isEmpty()) return;
    wanted = wanted.boundedTo(source);
    m_result = QImage(wanted, format);
    if (m_result.isNull()) return;
    m_result.fill(format == QImage::Format_RGB32 ? 0xff808080u : 0u);
    // The halvings the whole-picture reduction would make, then one area average.
    std::vector<int> halvings;
    QSize size = source;
    while (size.width() >= 2 * wanted.width() && size.height() >= 2 * wanted.height()) {
        halvings.push_back(size.width());
        // Whole halves, as each halving gives them: QSize's own division rounds odd sides up.
        size = QSize(size.width() / 2, size.height() / 2);
    }
    m_stages.push_back(std::make_unique<Area>(size, m_result));
    for (auto it = halvings.rbegin(); it != halvings.rend(); ++it)
        m_stages.insert(m_stages.begin(), std::make_unique<Halving>(*it, *m_stages.front()));
}

RowReducer::~RowReducer() = default;

void RowReducer::addRow(const quint32* row) {
    if (m_stages.empty()) return;
    ++m_rows;
    m_stages.front()->push(row);
}

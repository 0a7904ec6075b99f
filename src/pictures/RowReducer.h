#pragma once

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

// Reduces a picture that arrives one row at a time, holding only a few rows of it: halving by
// exact 2x2 averages while both sides stay at least twice the wanted size, then area averaging
// the rest, as a whole-picture reduction does. So a picture far larger than memory allows is
// reduced in one pass, its full size never held.
class RowReducer {
public:
    // Rows of `source.width()` pixels in `format` (RGB32 or premultiplied ARGB32) give a
    // picture of `wanted` (each side at most the source's).
    RowReducer(QSize source, QSize wanted, QImage::Format format);
    ~RowReducer();
    RowReducer(const RowReducer&) = delete;
    RowReducer& operator=(const RowReducer&) = delete;

    // False when the result could not be allocated.
    bool isValid() const { return !m_result.isNull(); }
    void addRow(const quint32* row);
    int rowsAdded() const { return m_rows; }
    // The reduced picture; rows never added (a file cut short) stay as they were filled.
    QImage take() { return std::move(m_result); }

private:
    class Stage;
    class Halving;
    class Area;

    QImage m_result;
    std::vector<std::unique_ptr<Stage>> m_stages; // the first one takes the source rows
    int m_rows = 0;
};

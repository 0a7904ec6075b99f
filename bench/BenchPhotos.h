#pragma once
// Photo-like test pictures for the benchmarks: smooth colour fields under sensor-like noise, so
// that they decode as slowly as real photos do (flat pictures decode far faster).
#include "../tests/unit/DngWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>
#include <random>

#include <unistd.h>

inline QImage makePhoto(int w, int h, unsigned seed) {
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, 14.0f);
    const double fx = 3.0 + seed % 5, fy = 2.0 + seed % 3;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double v = static_cast<double>(y) / h;
        for (int x = 0; x < w; ++x) {
            const double u = static_cast<double>(x) / w;
            const double base = 0.5 + 0.5 * std::sin(fx * u * 6.28 + std::cos(fy * v * 6.28) * 2);
            auto ch = [&](double k) {
                const double c = 255.0 * (0.15 + 0.7 * base * k) + noise(rng);
                return static_cast<int>(std::clamp(c, 0.0, 255.0));
            };
            line[x] = qRgb(ch(1.0), ch(0.5 + 0.5 * v), ch(1.0 - 0.6 * u));
        }
    }
    return img;
}

// `count` distinct 24-megapixel JPEGs (quality 90) in `dir`, made once and reused.
inline QStringList ensurePhotos(const QString& dir, int count) {
    QDir().mkpath(dir);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QStringLiteral("/src%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            std::fprintf(stderr, "making %s\n", qPrintable(path));
            makePhoto(6000, 4000, 1000 + i).save(path, "JPEG", 90);
        }
        paths << path;
    }
    return paths;
}

// `count` distinct camera RAW files in `dir` (DNG, 6000x4000 sensor data of 16 bits behind a
// full-size JPEG preview of quality 90, as many cameras write them), made once and reused.
inline QStringList ensureRaws(const QString& dir, int count) {
    QDir().mkpath(dir);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QStringLiteral("/raw%1.dng").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            std::fprintf(stderr, "making %s\n", qPrintable(path));
            dng_writer::DngOptions o;
            o.size = QSize(6000, 4000);
            o.preview = makePhoto(6000, 4000, 2000 + i);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(dng_writer::makeDng(o));
        }
        paths << path;
    }
    return paths;
}

// A tree of `folders` folders of `perFolder` pictures each, hard links to `sources` (named
// with their suffix).
inline void makeTree(const QString& root, const QStringList& sources, int folders, int perFolder) {
    int k = 0;
    for (int f = 0; f < folders; ++f) {
        const QString dir = root + QStringLiteral("/f%1").arg(f, 3, 10, QLatin1Char('0'));
        QDir().mkpath(dir);
        for (int i = 0; i < perFolder; ++i, ++k) {
            const QString from = sources[k % sources.size()];
            const QString to = dir + QStringLiteral("/p%1.").arg(i, 3, 10, QLatin1Char('0')) +
                               QFileInfo(from).suffix();
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
    }
}

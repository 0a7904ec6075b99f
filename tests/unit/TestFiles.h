#pragma once
// Writing small test files into a test's own temporary folder.
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>

#include <unistd.h>

// The entry of a new file `name` in `dir` holding `bytes`; nullptr when it cannot be written.
inline FolderItemPtr writeTestFile(const QTemporaryDir& dir, const QString& name,
                                   const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(bytes);
    return FolderItem::fromPath(f.fileName());
}

// Qt has no GIF writer, so the test writes one: 2-bit colours, and an LZW stream that clears its
// table every two pixels so that every code stays 3 bits wide. Left column red, the rest blue.
inline QByteArray gifBytes(int w, int h) {
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    le16(w);
    le16(h);
    out.append(char(0x81)).append('\0').append('\0'); // global table of 4 colours
    out.append(QByteArray::fromHex("ff00000000ff000000000000"));
    out.append(',');
    le16(0);
    le16(0);
    le16(w);
    le16(h);
    out.append('\0').append(char(2)); // no local table; LZW minimum code size 2

    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            data.append(char(bits & 0xff));
    };
    for (int i = 0; i < w * h; ++i) {
        if (i % 2 == 0) put(4); // clear
        put(i % w == 0 ? 0 : 1);
    }
    put(5); // end of information
    if (count > 0) data.append(char(bits & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    return out.append('\0').append(';');
}

// The CRC-32 of PNG chunks, ZIP and gzip, for files a test writes byte by byte.
inline quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// What `work` prints on standard error (libraries print there on their own).
inline QByteArray standardErrorOf(const std::function<void()>& work) {
    QTemporaryFile caught;
    if (!caught.open()) return "standard error not caught";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(caught.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    caught.seek(0);
    return caught.readAll();
}

#!/usr/bin/env python3
"""make-hog-files.py DIR: the hostile files of the "no picture can hog the viewer" measurements.

  claim.dng   64x48 pixels of sensor data whose headers declare 11000x11000, padded (sparse)
              to 64 GB
  canvas.gif  a 16384x16384 canvas with fifty 1x1 frames of 50 ms, looping (beyond what Qt's
              GIF reader takes: it reads no frame of it)
  canvas12k.gif  the same on a 12000x12000 canvas
  canvas16k.webp, canvas8k.webp  animated WebPs of fifty 1x1 lossless frames of 50 ms on a
              16384- and an 8192-square canvas
  films.gif   a 480x270 GIF of 400 frames (a bar moving), 50 ms each, looping
  big.jpg     a 24000x16000 JPEG (made by ImageMagick's convert when it is there)
Only the standard library; every byte is written here."""
import os, struct, subprocess, sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def dng(path, w, h, declared):
    def entry(tag, typ, values):
        size = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 10: 8}[typ]
        if typ in (5, 10):
            data = b"".join(struct.pack("<ii" if typ == 10 else "<II", n, d) for n, d in values)
        elif typ in (1, 2):
            data = bytes(values)
        else:
            data = b"".join(struct.pack("<H" if typ == 3 else "<I", v) for v in values)
        return tag, typ, len(data) // size, data

    mosaic = bytearray()
    for y in range(h):
        for x in range(w):
            red = x < w // 2
            v = (0.8 if red else 0.05) if (y % 2 == 0 and x % 2 == 0) else \
                (0.05 if red else 0.8) if (y % 2 == 1 and x % 2 == 1) else 0.05
            mosaic += struct.pack("<H", int(v * 65535))

    def entries(data_at):
        return [entry(254, 4, [0]), entry(256, 4, [declared[0]]), entry(257, 4, [declared[1]]),
                entry(258, 3, [16]), entry(259, 3, [1]), entry(262, 3, [32803]),
                entry(271, 2, b"Lumora\0"), entry(272, 2, b"Test Camera\0"),
                entry(273, 4, [data_at]), entry(274, 3, [1]), entry(277, 3, [1]),
                entry(278, 4, [h]), entry(279, 4, [len(mosaic)]), entry(284, 3, [1]),
                entry(33421, 3, [2, 2]), entry(33422, 1, [0, 1, 1, 2]),
                entry(50706, 1, [1, 4, 0, 0]), entry(50708, 2, b"Lumora Test Camera\0"),
                entry(50717, 4, [65535]),
                entry(50721, 10, [(1, 1), (0, 1), (0, 1), (0, 1), (1, 1), (0, 1), (0, 1), (0, 1), (1, 1)]),
                entry(50728, 5, [(1, 1), (1, 1), (1, 1)]), entry(50778, 3, [21])]

    def build(data_at):
        es = sorted(entries(data_at))
        ifd_size = 2 + 12 * len(es) + 4
        extra_at = 8 + ifd_size
        head = struct.pack("<2sHI", b"II", 42, 8) + struct.pack("<H", len(es))
        extra = b""
        for tag, typ, count, data in es:
            if len(data) <= 4:
                head += struct.pack("<HHI", tag, typ, count) + data.ljust(4, b"\0")
            else:
                head += struct.pack("<HHII", tag, typ, count, extra_at + len(extra))
                extra += data + (b"\0" if len(data) % 2 else b"")
        return head + struct.pack("<I", 0) + extra

    first = build(0)
    whole = build(len(first)) + bytes(mosaic)
    with open(path, "wb") as f:
        f.write(whole)
        f.truncate(64 << 30)


def gif(path, side, frames, frame_size, place):
    def lzw(pixels):  # 8-bit code size, a clear code before every 254 pixels: no table growth
        bits, n, data = 0, 0, bytearray()
        def put(code):
            nonlocal bits, n
            bits |= code << n
            n += 9
            while n >= 8:
                data.append(bits & 255); bits >>= 8; n -= 8
        for i, p in enumerate(pixels):
            if i % 254 == 0:
                put(256)
            put(p)
        put(257)
        if n:
            data.append(bits & 255)
        blocks = bytearray()
        for at in range(0, len(data), 255):
            chunk = data[at:at + 255]
            blocks += bytes([len(chunk)]) + chunk
        return bytes(blocks) + b"\0"

    table = bytearray(768)
    table[3:6] = b"\xff\x00\x00"
    table[6:9] = b"\x00\x00\xff"
    out = b"GIF89a" + struct.pack("<HHBBB", side[0], side[1], 0xF7, 0, 0) + bytes(table)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for i in range(frames):
        x, y, pixels = place(i)
        out += b"\x21\xf9\x04\x04\x05\x00\x00\x00"
        out += b"\x2c" + struct.pack("<HHHHB", x, y, frame_size(i)[0], frame_size(i)[1], 0)
        out += b"\x08" + lzw(pixels)
    with open(path, "wb") as f:
        f.write(out + b"\x3b")


def webp(path, side, frames):
    def vp8l_pixel(argb):  # a 1x1 lossless bitstream: five one-symbol codes, no bits a pixel
        bits, n, data = 0, 0, bytearray([0x2F])
        def put(value, count):
            nonlocal bits, n
            bits |= value << n
            n += count
            while n >= 8:
                data.append(bits & 255); bits >>= 8; n -= 8
        put(0, 14); put(0, 14); put(1, 1); put(0, 3)  # 1x1, alpha, version 0
        put(0, 1); put(0, 1); put(0, 1)  # no transform, no colour cache, one code group
        a, r, g, b = (argb >> 24) & 255, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255
        for symbol in (g, r, b, a):
            put(1, 1); put(0, 1); put(1, 1); put(symbol, 8)  # simple, one symbol, eight bits
        put(1, 1); put(0, 1); put(0, 1); put(0, 1)  # distance: one symbol, 0
        if n:
            data.append(bits & 255)
        return bytes(data)

    def chunk(tag, data):
        return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")

    def u24(v):
        return struct.pack("<I", v)[:3]

    body = chunk(b"VP8X", bytes([0x12, 0, 0, 0]) + u24(side - 1) + u24(side - 1))
    body += chunk(b"ANIM", struct.pack("<IH", 0, 0))
    for i in range(frames):
        colour = 0xFFFF0000 if i % 2 else 0xFF0000FF
        frame = u24(i) + u24(i) + u24(0) + u24(0) + u24(50) + bytes([0])  # at (2i, 2i)
        body += chunk(b"ANMF", frame + chunk(b"VP8L", vp8l_pixel(colour)))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WEBP" + body)


dng(os.path.join(out, "claim.dng"), 64, 48, (11000, 11000))
gif(os.path.join(out, "canvas.gif"), (16384, 16384), 50, lambda i: (1, 1), lambda i: (i, i, [1]))
gif(os.path.join(out, "canvas12k.gif"), (12000, 12000), 50, lambda i: (1, 1), lambda i: (i, i, [1]))
webp(os.path.join(out, "canvas16k.webp"), 16384, 50)
webp(os.path.join(out, "canvas8k.webp"), 8192, 50)
W, H = 480, 270
gif(os.path.join(out, "films.gif"), (W, H), 400, lambda i: (W, H) if i == 0 else (16, 16),
    lambda i: (0, 0, [1] * (W * H)) if i == 0 else ((i * 7) % (W - 16), (i * 3) % (H - 16), [2] * 256))
try:
    subprocess.run(["convert", "-size", "24000x16000", "plasma:fractal", "-quality", "85",
                    os.path.join(out, "big.jpg")], check=True, timeout=600)
except Exception as e:
    print("big.jpg not made:", e)

#!/usr/bin/env python3
"""Draws the music loop's join as a PNG, to look at with your own eyes.

    sox build/dev/sound/music.ogg /tmp/music.wav
    tools/soundgen/plot_seam.py /tmp/music.wav /tmp/seam.png [--span-ms 200] [--zoom-ms 3]

The loop is laid end to start: the last span-ms of the file, then its first span-ms, with the
join in the middle (red line). Top two strips: left and right channel over the whole span, as
the lowest and highest sample under each pixel column. Bottom two: the same channels over
+-zoom-ms around the join, one dot per sample joined by lines, where a step or a kink at the
join would show. Only the standard library: the wave module reads, zlib packs the PNG.
"""
import argparse
import struct
import sys
import wave
import zlib

WIDTH, STRIP = 1600, 180
BACK, AXIS, WAVE, SEAM, DOT = (16, 20, 40), (70, 80, 110), (120, 200, 255), (255, 70, 70), (255, 230, 120)


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"{path}: expected 16-bit samples")
        rate, channels, frames = w.getframerate(), w.getnchannels(), w.getnframes()
        raw = w.readframes(frames)
    values = struct.unpack(f"<{frames * channels}h", raw)
    return rate, [[v / 32768.0 for v in values[c::channels]] for c in range(channels)]


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [bytearray(BACK * width) for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][3 * x:3 * x + 3] = bytes(colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def save(self, path):
        rows = b"".join(b"\0" + bytes(r) for r in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def strip(canvas, top, samples, peak, per_sample_dots):
    """Draws samples (the join at len//2) into a strip starting at row top."""
    mid = top + STRIP // 2
    scale = (STRIP // 2 - 6) / peak
    for x in range(WIDTH):
        canvas.dot(x, mid, AXIS)
    n = len(samples)
    y = [mid - round(v * scale) for v in samples]
    if per_sample_dots:
        xs = [round(i * (WIDTH - 1) / (n - 1)) for i in range(n)]
        for i in range(n - 1):
            canvas.line(xs[i], y[i], xs[i + 1], y[i + 1], WAVE)
        for i in range(n):
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    canvas.dot(xs[i] + dx, y[i] + dy, DOT)
    else:
        for x in range(WIDTH):
            lo, hi = x * n // WIDTH, max((x + 1) * n // WIDTH, x * n // WIDTH + 1)
            column = y[lo:hi]
            canvas.vline(x, min(column), max(column), WAVE)
    seam_x = round((n // 2 - 0.5) * (WIDTH - 1) / (n - 1)) if per_sample_dots else WIDTH // 2
    for yy in range(top, top + STRIP):
        if yy % 4 < 2:
            canvas.dot(seam_x, yy, SEAM)
    for x in range(WIDTH):
        canvas.dot(x, top + STRIP - 1, AXIS)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("wav")
    parser.add_argument("png")
    parser.add_argument("--span-ms", type=float, default=200.0)
    parser.add_argument("--zoom-ms", type=float, default=3.0)
    args = parser.parse_args()
    rate, channels = read_wav(args.wav)
    span, zoom = round(args.span_ms * rate / 1000), round(args.zoom_ms * rate / 1000)
    joined = [c[-span:] + c[:span] for c in channels]
    peak = max(max(abs(v) for v in c) for c in joined) or 1.0
    canvas = Canvas(WIDTH, STRIP * 2 * len(channels))
    for i, c in enumerate(joined):
        strip(canvas, i * STRIP, c, peak, False)
        near = c[span - zoom:span + zoom]
        strip(canvas, (len(channels) + i) * STRIP, near, max(abs(v) for v in near) or 1.0, True)
    canvas.save(args.png)
    for i, c in enumerate(channels):
        step = abs(c[0] - c[-1])
        typical = max(abs(c[-k] - c[-k - 1]) for k in range(1, zoom))
        print(f"channel {i}: last {c[-1]:+.5f}, first {c[0]:+.5f}, step {step:.5f}, "
              f"largest step in the {args.zoom_ms:g} ms before {typical:.5f}")


if __name__ == "__main__":
    main()

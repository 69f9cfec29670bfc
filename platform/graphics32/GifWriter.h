#pragma once
// A small animated GIF writer: the galleries' clipart animations drawn at
// build time, and the text animations' previews drawn when they are shown.

#include <QByteArray>
#include <QImage>
#include <QVector>

#include <cstdint>

namespace wcgen {

// Writes frames as a looping GIF89a in the 3-3-2 colour cube. The picture
// data is LZW with a clear code before the table would grow beyond 9-bit
// codes, which every decoder reads and which needs no dictionary here.
inline QByteArray gifOf(const QVector<QImage>& Frames, int DelayCs) {
    const int w = Frames[0].width(), h = Frames[0].height();
    QByteArray out("GIF89a");
    auto word = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    word(w);
    word(h);
    out.append(char(0xF7)); // global table of 256 colours
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 256; ++i) {
        out.append(char(((i >> 5) & 7) * 255 / 7));
        out.append(char(((i >> 2) & 7) * 255 / 7));
        out.append(char((i & 3) * 255 / 3));
    }
    out.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const QImage& frame : Frames) {
        out.append(QByteArray("\x21\xF9\x04\x04", 4));
        word(DelayCs);
        out.append('\0');
        out.append('\0');
        out.append(',');
        word(0);
        word(0);
        word(w);
        word(h);
        out.append('\0');
        out.append(char(8)); // minimum code size
        QByteArray data;
        uint32_t bits = 0;
        int count = 0;
        auto code = [&](int c) {
            bits |= uint32_t(c) << count;
            count += 9;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        int run = 0;
        code(256);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (run == 250) {
                    code(256);
                    run = 0;
                }
                const QRgb c = rgb.pixel(x, y);
                code(((qRed(c) >> 5) << 5) | ((qGreen(c) >> 5) << 2) | (qBlue(c) >> 6));
                ++run;
            }
        code(257);
        if (count > 0) data.append(char(bits & 0xff));
        for (int i = 0; i < data.size(); i += 255) {
            const QByteArray block = data.mid(i, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
    }
    out.append(';');
    return out;
}

} // namespace wcgen

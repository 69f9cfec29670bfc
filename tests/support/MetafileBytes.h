#pragma once
// Small Windows metafiles written record by record for the tests and the fuzz
// seeds: a 200 x 100 picture, its left half red and its right half blue,
// drawn with solid brushes and no outline.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace wctest {

namespace metafile {

inline void put16(QByteArray& out, int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void put32(QByteArray& out, int64_t v) {
    put16(out, int(v & 0xFFFF));
    put16(out, int((v >> 16) & 0xFFFF));
}
// A WMF record: size in 16-bit words, function, parameters.
inline void wmfRecord(QByteArray& out, int function, std::initializer_list<int> words) {
    put32(out, 3 + int64_t(words.size()));
    put16(out, function);
    for (int w : words)
        put16(out, w);
}
// An EMF record: type, size in bytes, 32-bit parameters.
inline void emfRecord(QByteArray& out, int type, std::initializer_list<int64_t> values) {
    put32(out, type);
    put32(out, 8 + 4 * int64_t(values.size()));
    for (int64_t v : values)
        put32(out, v);
}

} // namespace metafile

// A placeable WMF (aldus header) of 200 x 100 units.
inline QByteArray TwoColourWmf() {
    using namespace metafile;
    QByteArray records;
    wmfRecord(records, 0x020B, {0, 0});                 // SETWINDOWORG y, x
    wmfRecord(records, 0x020C, {100, 200});             // SETWINDOWEXT y, x
    wmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});        // CREATEPENINDIRECT: PS_NULL (object 0)
    wmfRecord(records, 0x012D, {0});                    // SELECTOBJECT
    wmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0}); // CREATEBRUSHINDIRECT: solid red (object 1)
    wmfRecord(records, 0x012D, {1});
    wmfRecord(records, 0x041B, {100, 101, 0, 0});       // RECTANGLE bottom, right, top, left
    wmfRecord(records, 0x01F0, {1});                    // DELETEOBJECT
    wmfRecord(records, 0x02FC, {0, 0x0000, 0x00FF, 0}); // solid blue (object 1 again)
    wmfRecord(records, 0x012D, {1});
    wmfRecord(records, 0x041B, {100, 201, 0, 100});
    wmfRecord(records, 0x0000, {}); // EOF
    QByteArray header;
    put16(header, 1); // in memory
    put16(header, 9); // header words
    put16(header, 0x0300);
    put32(header, (18 + records.size()) / 2);
    put16(header, 2); // objects
    put32(header, 8); // longest record in words
    put16(header, 0);
    QByteArray placeable;
    put32(placeable, 0x9AC6CDD7);
    put16(placeable, 0);
    for (int v : {0, 0, 200, 100})
        put16(placeable, v);
    put16(placeable, 1440);
    put32(placeable, 0);
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= uint16_t(uint8_t(placeable[i]) | (uint8_t(placeable[i + 1]) << 8));
    put16(placeable, sum);
    return placeable + header + records;
}

// An EMF of 200 x 100 device pixels.
inline QByteArray TwoColourEmf() {
    using namespace metafile;
    QByteArray records;
    emfRecord(records, 37, {int64_t(0x80000008)}); // SELECTOBJECT: the stock null pen
    emfRecord(records, 39, {1, 0, 0x0000FF, 0});   // CREATEBRUSHINDIRECT 1: solid red
    emfRecord(records, 37, {1});
    emfRecord(records, 43, {0, 0, 100, 100});    // RECTANGLE
    emfRecord(records, 39, {2, 0, 0xFF0000, 0}); // 2: solid blue
    emfRecord(records, 37, {2});
    emfRecord(records, 43, {100, 0, 200, 100});
    emfRecord(records, 14, {0, 16, 20}); // EOF
    const int recordCount = 8 + 1;
    QByteArray header;
    put32(header, 1); // EMR_HEADER
    put32(header, 88);
    for (int v : {0, 0, 200, 100})
        put32(header, v); // bounds, pixels
    for (int v : {0, 0, 5292, 2646})
        put32(header, v); // frame, 0.01 mm at 96 dpi
    put32(header, 0x464D4520);
    put32(header, 0x10000);
    put32(header, 88 + records.size());
    put32(header, recordCount);
    put16(header, 3); // handles
    put16(header, 0);
    put32(header, 0); // description
    put32(header, 0);
    put32(header, 0);                        // palette entries
    put32(header, 1024), put32(header, 768); // device pixels
    put32(header, 271), put32(header, 203);  // device millimetres (96 dpi)
    return header + records;
}

} // namespace wctest

#pragma once
// Little-endian reading of the living-photo data files, shared by the layer's
// grid reader and the editor's readers: nothing is read past the end, and a
// count is taken only when its items fit in the bytes left, so a damaged
// count never makes a large allocation.

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <cstring>

class TAnimDataReader {
public:
    explicit TAnimDataReader(const QByteArray& bytes) : mBytes(bytes) {}
    qint64 left() const { return mBytes.size() - mPos; }
    bool expect(const char* text, qsizetype n) {
        if (left() < n || std::memcmp(mBytes.constData() + mPos, text, size_t(n)) != 0) return false;
        mPos += n;
        return true;
    }
    bool int32(int32_t& v) {
        if (left() < 4) return false;
        v = qFromLittleEndian<qint32>(mBytes.constData() + mPos);
        mPos += 4;
        return true;
    }
    // Only after the caller checked the room (a count).
    float float32() {
        const quint32 bits = qFromLittleEndian<quint32>(mBytes.constData() + mPos);
        mPos += 4;
        return std::bit_cast<float>(bits);
    }
    // A count whose items (ItemBytes each) fit in what is left.
    bool count(qint64 ItemBytes, int32_t& n) { return int32(n) && n >= 0 && qint64(n) * ItemBytes <= left(); }

private:
    const QByteArray& mBytes;
    qint64 mPos = 0;
};

#pragma once
// What every fuzz harness shares: a private home and temporary folder per
// process, input bytes as a file where the API takes a path, and a small
// reader that splits the input into the harness's own choices.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace wcfuzz {

// Once per process: HOME, the XDG folders and TMPDIR point into a fresh
// private folder (removed at exit), and the program folder is the built one.
void Init();

// The application object Init makes: a plain core application unless a
// harness whose loader draws text (fonts need a GUI application, on the
// offscreen platform) sets a factory from a static initializer.
using TApplicationFactory = void (*)(int& argc, char** argv);
void SetApplicationFactory(TApplicationFactory factory);

// The private folder of this process, ending in "/".
const QString& Home();

// The built program folder, ending in "/".
QString ProgramDir();

// Writes the bytes to a file of that name in a scratch folder below the
// private one and returns its path. The scratch folder is emptied first, so
// whatever the previous input left there is gone.
QString WriteInput(const uint8_t* data, size_t size, const QString& name);
QString WriteInput(const QByteArray& bytes, const QString& name);

// Empties the scratch folder and the temporary files of the program's
// temporary-file manager.
void ClearScratch();

// Takes values from the front of the input; what is left is the payload.
// Past the end every value is 0.
class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t Byte();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    double Double();
    // An integer in lo..hi (inclusive), from four bytes.
    int Range(int lo, int hi);
    // An integer in lo..hi (inclusive, at most 256 values), from one byte.
    int Small(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
    const uint8_t* Rest() const { return mData + mPos; }
    size_t RestSize() const { return mSize - mPos; }
    QByteArray RestBytes() const;

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

} // namespace wcfuzz

// The libFuzzer entry points each harness defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

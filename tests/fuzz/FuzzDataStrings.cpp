// The data strings that describe a layer's picture source and double as its
// texture key, as documents and templates store them: the first byte picks
// the kind of source that reads the rest. A string that was read is written
// again and read back, and the background is sized as its texture would be.
// Styled text needs a GUI application and is left to its own suite.
#include "FuzzSupport.h"

#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "MaskData.h"
#include "SourceDataUtils.h"

#include <cstdlib>

namespace {

template <typename T> void readWriteRead(const QString& text) {
    T data;
    QString error;
    if (!data.LoadFromString(text, &error)) {
        if (error.isEmpty()) std::abort(); // a refusal always says why
        return;
    }
    T again;
    (void)again.LoadFromString(data.SaveToString(), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wcfuzz::Input in(data, size);
    const uint8_t kind = in.Byte();
    const QString text = QString::fromUtf8(in.RestBytes());
    (void)DataStringKind(text);
    switch (kind % 5) {
    case 0: {
        readWriteRead<TBackgroundData>(text);
        TBackgroundData background;
        if (background.LoadFromString(text)) (void)background.CreateBitmap(false, true);
        break;
    }
    case 1:
        readWriteRead<TEffectsAndCropData>(text);
        break;
    case 2:
        readWriteRead<TMaskData>(text);
        break;
    case 3:
        readWriteRead<TAnimPathData>(text);
        break;
    default:
        (void)CropInfoFromString(text);
        break;
    }
    return 0;
}

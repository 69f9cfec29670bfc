// An animated-text library of the right file name that lacks "get".
// One stub after another, as a list.
// clang-format off
#define STUB(name) extern "C" __attribute__((visibility("default"))) int name() { return 0; }
STUB(add) STUB(erase) STUB(readFromString) STUB(writeToString) STUB(readFromFile) STUB(writeToFile)
STUB(setSymbolUpdate) STUB(setSymbolMinValue) STUB(getSymbolMinValue) STUB(setSymbolMaxValue)
STUB(getSymbolMaxValue) STUB(generateSymbolValuesAll) STUB(generateSymbolValues) STUB(generateSymbolValuesName)
STUB(setSymbolValues) STUB(getSymbolValues) STUB(addSymbolKeyFrame) STUB(deleteSymbolKeyFrame)
STUB(getSymbolKeyFrameSize) STUB(setSymbolInterpolation) STUB(getSymbolInterpolation) STUB(set)
STUB(getAllocatedSize) STUB(update)
    // clang-format on

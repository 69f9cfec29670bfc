// A GIF player of the right file name that lacks all but one entry point.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) bool createGraphBuilder(uint32_t, uint32_t, int32_t, void*,
                                                                          uint8_t* created) {
    if (created) *created = 0;
    return false;
}

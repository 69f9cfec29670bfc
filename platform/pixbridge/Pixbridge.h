#pragma once
/* libPixbridge: decodes HEIC and AVIF pictures for the program, which loads it
 * at run time from its program folder and resolves these entry points by name.
 *
 * The library fills the program's own bitmap objects: the program hands over a
 * PixbridgeTarget naming its bitmap and a callback that sizes that bitmap and
 * gives back its pixel rows, so the library needs no knowledge of the bitmap
 * classes. Pixels are 32 bits, blue, green, red, alpha in memory (straight,
 * not premultiplied alpha), rows from the top of the picture.
 *
 * File names are null-terminated UTF-16. Nothing is thrown across this
 * interface; every failure is a false result. Calls may come from any thread
 * but the program serialises them. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PixbridgeTarget {
    /* The program's bitmap object, passed back to resize untouched. */
    void* bitmap;
    /* Sizes the bitmap to width x height and returns its top row, rows lying
     * *stride bytes apart; NULL when the bitmap cannot take that size. */
    uint8_t* (*resize)(void* bitmap, int32_t width, int32_t height, int32_t* stride);
} PixbridgeTarget;

/* Decodes the primary picture of the file into the target, shrunk to fit a
 * square of maxSize pixels when maxSize > 0 and the picture is larger. */
typedef int32_t (*PixbridgeLoadHeicToBitmap32)(const char16_t* fileName, const PixbridgeTarget* target,
                                               int32_t maxSize);
/* The same for the program's desktop bitmaps (same target form). */
typedef int32_t (*PixbridgeLoadHeicToVclBitmap)(const char16_t* fileName, const PixbridgeTarget* target,
                                                int32_t maxSize);
/* The size the picture would be loaded at with that maxSize, without decoding. */
typedef int32_t (*PixbridgeLoadHeicToInfoBitmap)(const char16_t* fileName, int32_t maxSize, int32_t* width,
                                                 int32_t* height);
/* Frees whatever the library keeps between calls. */
typedef void (*PixbridgeClearHeicCacheImages)(void);

#ifdef PIXBRIDGE_BUILDING
__attribute__((visibility("default"))) int32_t
LoadHeicToBitmap32(const char16_t* fileName, const PixbridgeTarget* target, int32_t maxSize);
__attribute__((visibility("default"))) int32_t
LoadHeicToVclBitmap(const char16_t* fileName, const PixbridgeTarget* target, int32_t maxSize);
__attribute__((visibility("default"))) int32_t LoadHeicToInfoBitmap(const char16_t* fileName, int32_t maxSize,
                                                                    int32_t* width, int32_t* height);
__attribute__((visibility("default"))) void ClearHeicCacheImages(void);
#endif

#ifdef __cplusplus
}
#endif

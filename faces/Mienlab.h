#pragma once
/* libMienlab: finds the faces in a picture file for the slideshow wizards.
 *
 * The program loads the library on first use from Resources/IE/ of its own
 * folder, calls InitImageEn once, GetAllFacesRect once per picture and
 * FinalImageEn before it unloads the library. The library reads its settings
 * from Resources/IE/Params.dat beside the program's executable.
 *
 * GetAllFacesRect gives the smallest rectangle holding every face found, as
 * fractions of the upright picture (Left and Right of its width, Top and
 * Bottom of its height, from the top-left corner); all four 0 means no face
 * or a failure. File names are null-terminated UTF-16, owned by the caller.
 * Nothing is thrown across this interface. Calls may come from any thread;
 * the library serialises them. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*MienlabInitImageEn)(void);
typedef void (*MienlabFinalImageEn)(void);
typedef void (*MienlabGetAllFacesRect)(const char16_t* fileName, float* left, float* top, float* right,
                                       float* bottom);

#ifdef MIENLAB_BUILDING
__attribute__((visibility("default"))) int32_t InitImageEn(void);
__attribute__((visibility("default"))) void FinalImageEn(void);
__attribute__((visibility("default"))) void GetAllFacesRect(const char16_t* fileName, float* left, float* top,
                                                            float* right, float* bottom);
#endif

#ifdef __cplusplus
}
#endif

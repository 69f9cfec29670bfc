#pragma once
// The program's binding of libKinetra.so, the per-letter text animator. Every
// wrapper answers 0 / false without calling when the library is not loaded (so
// animated text then shows nothing); a loaded library with an empty entry
// point raises ENOutputFatalException. Callers hold the scene lock, so the
// library sees one call at a time.

#include "Kinetra.h"

#include <QString>

// Start-up step: loads the library from the program folder; a library lacking
// an export is logged ("E: ENOutputFatalException - Method … is not found in
// VideoLibrary.") and left unloaded, and start-up goes on.
void InitTextAnimationLibrary();
// Binds the 25 exports of File (absolute; default: the program folder's
// libKinetra.so). A file that does not load leaves the library absent quietly;
// a missing export frees it and raises ENOutputFatalException.
void LoadTextAnimationLibrary(const QString& File = QString());
void UnloadTextAnimationLibrary();
bool IsTextAnimationLibraryLoaded();

int32_t AnimTextAdd(const QString& Text, const QString& Font, bool Bold, bool Italic, int32_t FontSize,
                    int32_t Form, int32_t Allign);
bool AnimTextErase(int32_t Id);
bool AnimTextReadFromString(int32_t Id, const QByteArray& KeyFrames);
bool AnimTextSetSymbolUpdate(int32_t Id, int32_t Mode, int32_t NumSymbols, float PercentIntersections);
bool AnimTextSetSymbolMinValue(int32_t Id, int32_t KeyFrame, int32_t ValueIndex, float Value);
bool AnimTextSetSymbolMaxValue(int32_t Id, int32_t KeyFrame, int32_t ValueIndex, float Value);
bool AnimTextGenerateSymbolValuesName(int32_t Id, int32_t KeyFrame, int32_t ValueIndex);
bool AnimTextSet(int32_t Id, const QString& Text, const QString& Font, bool Bold, bool Italic,
                 int32_t FontSize, int32_t Form, int32_t Allign, int32_t Mode);
// Counts in the library's order: main indices, main vertices, outline vertices, outline indices.
bool AnimTextGetAllocatedSize(int32_t Id, int32_t& MainIndices, int32_t& MainVertices,
                              int32_t& OutlineVertices, int32_t& OutlineIndices);
bool AnimTextUpdate(int32_t Id, float PixelScale, bool Playing, float Time, float BeginTime, float EndTime,
                    float* MainVertices, uint32_t* MainIndices, float* OutlineVertices,
                    uint32_t* OutlineIndices, float Scale, float FormValue1, float FormValue2, float ValueA,
                    float ValueB, float BoxWidth, float BoxHeight, float ShiftX, float ShiftY);

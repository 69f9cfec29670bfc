#pragma once
// Binding of the outside HEIC and AVIF decoder libPixbridge.so, loaded at run
// time from "LibAV/" below the program folder by its absolute path. A failed
// load is retried on the next call, so a library placed there later is found
// without a restart. Every call into the library is serialised by one lock; the
// functions may be called from any thread.

#include <QImage>
#include <QString>

class TBitmap32;

// Loads the library and looks up its entry points (missing ones stay empty)
// unless it is loaded already; true when the library is loaded.
bool LoadHeicLibrary();
// Frees the library's cached pictures and the library itself; errors are ignored.
void UnloadHeicLibrary();

// Decodes the picture into the bitmap, shrunk to fit MaxSize x MaxSize when
// MaxSize > 0. False when the library or its entry point is missing or
// anything fails.
bool LoadHeicBitmap32(const QString& FileName, TBitmap32* Bitmap, int MaxSize);
// The same into a desktop bitmap (ARGB32, straight alpha).
bool LoadHeicVclBitmap(const QString& FileName, QImage* Bitmap, int MaxSize);
// The size the picture would be loaded at with that MaxSize.
bool GetHeicImageInfo(const QString& FileName, int MaxSize, int& Width, int& Height);

#pragma once
// Still pictures of video files for galleries, layer previews and wizards: a
// frame one twentieth of the way into the video, optionally scaled to fit a
// square, and the video's duration.
//
// Two decoders: the shared one, guarded by a lock so that the user interface
// and worker threads may ask at the same time, and the dedicated one, which
// takes no lock: only one caller may use it at a time. Everything runs on the
// calling thread.

#include <QImage>
#include <QString>

#include <cstdint>

class TBitmap32;
class TThumbnailDecoder;

// Creates the lock and both decoders (once); failures are ignored, thumbnails
// then fail.
void InitVideoThumbnailDecoders();
// Frees both decoders (the end of the program); later calls fail until the
// next InitVideoThumbnailDecoders.
void FreeVideoThumbnailDecoders();
// The dedicated decoder when Dedicated is true, else the shared one; null
// before InitVideoThumbnailDecoders.
TThumbnailDecoder* GetThumbnailDecoder(bool Dedicated);

// Decodes the frame at 1/20 of the video into Bitmap (24 bits per pixel, RGB888)
// and sets Duration (microseconds). With Size >= 1 the picture is scaled to fit
// Size x Size keeping its aspect. False, with Duration and Bitmap untouched,
// for a missing file, no bitmap or no decoder; false with Duration filled when
// no picture can be decoded (no video stream, failed seeks, no frame).
bool GetVideoFrameThumbnail(bool Dedicated, const QString& FileName, int Size, int64_t& Duration,
                            QImage* Bitmap);
// The same into a 32-bit bitmap, which is emptied first in every case.
bool GetVideoFrameThumbnail32(bool Dedicated, const QString& FileName, int Size, int64_t& Duration,
                              TBitmap32* Bitmap32);

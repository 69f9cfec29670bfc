#pragma once
// The program's sound output: one SDL2 device per process, opened by the
// first hold and closed with the last, mixing in floating point every file
// stream that plays. When no sound device opens, SDL's dummy driver takes its
// place (unless SDL_AUDIODRIVER names a driver: then that choice stands and
// the output does not start).
//
// Streams are numbered by handles that are never reused, so a late event of a
// freed stream can be recognised and dropped. Times are milliseconds of the
// file. The end and position syncs are queued to the user-interface thread
// (TThread::Queue); they never run on the mixer's thread, and a sync whose
// stream was freed (or whose sync was removed) before it ran is dropped.

#include <QString>

#include <cstdint>
#include <functional>

namespace Audio {

// SyncPos fires when the position passes its time; SyncEnd when the file
// ends; SyncPosEnd makes its time the stream's end: the stream stops there to
// the sample and the sync fires.
enum TSyncType { SyncPos = 0, SyncEnd = 2, SyncPosEnd = 3 };
using TSyncProc = std::function<void(uint32_t stream, uint32_t sync)>;

// Takes one hold of the output device; false when the output cannot start.
bool Init();
// Gives one hold back; the device closes with the last. False without a hold.
bool Free();
// Holds taken and not given back.
int Holds();
// The output's rate and channels while it runs (0 otherwise).
int DeviceRate();
int DeviceChannels();

// A stream of a local file; 0 when the file cannot be decoded or the output
// is not running.
uint32_t StreamCreateFile(const QString& fileName);
bool StreamFree(uint32_t stream);
bool ChannelPlay(uint32_t stream);
bool ChannelPause(uint32_t stream);
bool ChannelStop(uint32_t stream);
bool ChannelIsPlaying(uint32_t stream);
// A sync at ms of the file (SyncPos, SyncPosEnd) or at its end (SyncEnd, ms unused).
uint32_t ChannelSetSync(uint32_t stream, TSyncType type, int64_t ms, TSyncProc proc);
bool ChannelRemoveSync(uint32_t stream, uint32_t sync);
// -1 for an unknown stream.
int64_t ChannelGetPosition(uint32_t stream);
bool ChannelSetPosition(uint32_t stream, int64_t ms);
int64_t ChannelGetLength(uint32_t stream);
// The volume attribute, 0 (silent) to 1 (full); -1 for an unknown stream.
float ChannelGetVolume(uint32_t stream);
bool ChannelSetVolume(uint32_t stream, float volume);
// The last error: 0 none, 1 no output, 2 file, 3 unknown handle.
int ErrorGetCode();

} // namespace Audio

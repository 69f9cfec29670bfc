#pragma once
// Opening the sound of a local file for decoding, shared by the sound export
// and the tempo detection.

#include <functional>
#include <string>

extern "C" {
struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace Clipdeck {

// Opens the file (as a local "file:" URL, so a name can never reach another
// protocol), picks its last audio stream and opens a decoder for it, with a
// default channel layout where the file leaves it unspecified. On failure it
// logs under `who` and returns false; whatever it opened stays in the out
// parameters for the caller's own release.
bool OpenAudioInput(const std::string& fileUtf8, const char* who, AVFormatContext*& input, int& audioStream,
                    AVCodecContext*& decoder);

// Sends packet to the decoder (null drains it) and hands every frame the
// decoder gives back, in frame, to onFrame. False when the decoder refused the
// packet (logged under `who`); otherwise whether onFrame accepted any frame.
bool DecodeAudioPacket(AVCodecContext* decoder, AVPacket* packet, AVFrame* frame, const char* who,
                       const std::function<bool(AVFrame*)>& onFrame);

} // namespace Clipdeck

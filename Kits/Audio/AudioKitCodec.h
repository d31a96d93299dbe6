#pragma once
// Compressed sounds decoded whole: Ogg Vorbis and MPEG audio, read to the end
// through their stream decoders (AudioKitStream.h) into 16-bit PCM that the
// kit then owns. Longer sounds, and those asked to stream or to play in
// place, stream instead.

#include "Kits/Audio/AudioKitImpl.h"

namespace AudioKit {

constexpr uint32_t KIT_MAX_DECODED_FRAMES = KIT_RATE * 60 * 20;  // 20 minutes at 48 kHz; longer ones stream

enum ECodec : uint32_t { CODEC_NONE, CODEC_VORBIS, CODEC_MPEG };

// The codec a sound's first bytes name, or none (WAV and anything else).
ECodec KitDetectCodec(const uint8_t* data, size_t size);
// Decodes into sound's owned 16-bit samples (one or two channels). Refuses
// more channels, a rate outside 1,000 to 192,000 Hz and streams longer than
// KIT_MAX_DECODED_FRAMES (the caller streams those).
EResult KitDecode(ECodec codec, const uint8_t* data, size_t size, Sound* sound);

}  // namespace AudioKit

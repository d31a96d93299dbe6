/*
 * Recognises Ogg Vorbis and MPEG audio by their first bytes and decodes such data into one growing
 * 16-bit buffer. The loop appends block after block to the sink until the stream ends, faults or
 * grows too long. The sound is written only after success, when it takes over the buffer; on
 * failure the buffer is freed here and the sound stays as it was.
 */
#include "Kits/Audio/AudioKitCodec.h"

#include <algorithm>
#include <cstring>

namespace AudioKit {

namespace {

// Decoded samples, grown as they come.
struct PcmSink {
    uint8_t* data = nullptr;
    size_t bytes = 0;
    size_t capacity = 0;
    // Capacity doubles from 65,536 bytes: stereo blocks of 16,384 bytes fill the first buffer in
    // four, and the fifth grows it to 131,072. When the allocation fails, data still points to the
    // old block, which the caller must free.
    bool Add(const void* src, size_t count) {
        if (bytes + count > capacity) {
            size_t grown = std::max<size_t>(capacity * 2, 65536);
            while (grown < bytes + count)
                grown *= 2;
            void* block = KitRealloc(data, grown, KIT_MEMORY_SOUND_DATA);
            if (!block)
                return false;
            data = static_cast<uint8_t*>(block);
            capacity = grown;
        }
        std::memcpy(data + bytes, src, count);
        bytes += count;
        return true;
    }
};

}  // namespace

ECodec KitDetectCodec(const uint8_t* data, size_t size) {
    if (!data || size < 4)
        return CODEC_NONE;
    if (std::memcmp(data, "OggS", 4) == 0)
        return CODEC_VORBIS;
    // An MPEG frame header starts with 11 set bits: 0xFF 0xFB passes because 0xFB & 0xE0 is 0xE0.
    if (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xFF && (data[1] & 0xE0) == 0xE0))
        return CODEC_MPEG;
    return CODEC_NONE;
}

// The stream's own decoder, read to its end.
EResult KitDecode(ECodec codec, const uint8_t* data, size_t size, Sound* sound) {
    IStreamDecoder* decoder = codec != CODEC_NONE ? KitOpenDecoder(data, size) : nullptr;
    if (!decoder)
        return KIT_ERR_FORMAT;
    const uint32_t channels = decoder->Channels();
    constexpr uint32_t BLOCK = 4096;
    int16_t block[BLOCK * 2];
    PcmSink sink;
    EResult result = KIT_OK;
    for (;;) {
        const long n = decoder->Read(block, BLOCK);
        if (n == 0)
            break;
        if (n < 0) {
            result = sink.bytes ? KIT_OK : KIT_ERR_FORMAT;  // keep what decoded before the fault
            break;
        }
        if (sink.bytes / (channels * 2) > KIT_MAX_DECODED_FRAMES) {
            result = KIT_ERR_FORMAT;
            break;
        }
        if (!sink.Add(block, size_t(n) * channels * 2)) {
            result = KIT_ERR_MEMORY;
            break;
        }
    }
    const uint32_t rate = decoder->Rate();
    KitCloseDecoder(decoder);
    if (result != KIT_OK || !sink.bytes) {
        KitFree(sink.data);
        return result != KIT_OK ? result : KIT_ERR_FORMAT;
    }
    sound->channels = channels;
    sound->rate = rate;
    sound->format = FMT_S16;
    sound->bytesPerFrame = channels * 2;
    sound->frames = uint32_t(sink.bytes / sound->bytesPerFrame);
    sound->owned = sink.data;
    sound->ownedBytes = sink.bytes;
    sound->samples = sink.data;
    return KIT_OK;
}

}  // namespace AudioKit

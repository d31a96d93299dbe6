#include "Kits/Audio/AudioKitCodec.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace AudioKit {

namespace {

// Decoded samples, grown as they come.
struct PcmSink {
    uint8_t* data = nullptr;
    size_t bytes = 0;
    size_t capacity = 0;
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

EResult Finish(PcmSink& sink, uint32_t channels, uint32_t rate, Sound* sound) {
    if (!sink.bytes) {
        KitFree(sink.data);
        return KIT_ERR_FORMAT;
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

bool Acceptable(long channels, long rate) {
    return channels >= 1 && channels <= 2 && rate >= 1000 && rate <= 192000;
}

// Vorbis reads from memory through these callbacks.
struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t at;
};

size_t MemRead(void* out, size_t size, size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (!size)
        return 0;
    const size_t n = std::min(count, (file->size - file->at) / size);
    std::memcpy(out, file->data + file->at, n * size);
    file->at += n * size;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(file->at) : ogg_int64_t(file->size);
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(file->size))
        return -1;
    file->at = size_t(to);
    return 0;
}

long MemTell(void* source) {
    return long(static_cast<MemoryFile*>(source)->at);
}

EResult DecodeVorbis(const uint8_t* data, size_t size, Sound* sound) {
    MemoryFile file = {data, size, 0};
    const ov_callbacks callbacks = {MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        return KIT_ERR_FORMAT;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || !Acceptable(info->channels, info->rate)) {
        ov_clear(&vf);
        return KIT_ERR_FORMAT;
    }
    const uint32_t channels = uint32_t(info->channels);
    const uint32_t rate = uint32_t(info->rate);
    PcmSink sink;
    char buffer[8192];
    int section = 0;
    EResult result = KIT_OK;
    for (;;) {
        const long n = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (n == 0)
            break;
        if (n == OV_HOLE)
            continue;  // a gap in the stream: play on
        if (n < 0) {
            result = sink.bytes ? KIT_OK : KIT_ERR_FORMAT;  // keep what decoded before the fault
            break;
        }
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || uint32_t(now->channels) != channels) {
            break;  // a chained stream of another layout ends the sound here
        }
        if (sink.bytes / (channels * 2) > KIT_MAX_DECODED_FRAMES || !sink.Add(buffer, size_t(n))) {
            result = sink.data ? KIT_ERR_FORMAT : KIT_ERR_MEMORY;
            break;
        }
    }
    ov_clear(&vf);
    if (result != KIT_OK) {
        KitFree(sink.data);
        return result;
    }
    return Finish(sink, channels, rate, sound);
}

std::once_flag s_mpgInit;

EResult DecodeMpeg(const uint8_t* data, size_t size, Sound* sound) {
    std::call_once(s_mpgInit, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return KIT_ERR_MEMORY;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    EResult result = KIT_ERR_FORMAT;
    PcmSink sink;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open_feed(handle) == MPG123_OK && mpg123_feed(handle, data, size) == MPG123_OK) {
        unsigned char buffer[8192];
        result = KIT_OK;
        for (;;) {
            size_t done = 0;
            const int status = mpg123_read(handle, buffer, sizeof(buffer), &done);
            if (status == MPG123_NEW_FORMAT) {
                long newRate = 0;
                int newChannels = 0;
                mpg123_getformat(handle, &newRate, &newChannels, &encoding);
                if (channels && (newChannels != channels || newRate != rate))
                    break;  // a change of layout mid-stream ends the sound here
                rate = newRate;
                channels = newChannels;
                if (!Acceptable(channels, rate)) {
                    result = KIT_ERR_FORMAT;
                    break;
                }
            }
            if (done) {
                if (!channels || sink.bytes / size_t(channels * 2) > KIT_MAX_DECODED_FRAMES) {
                    result = KIT_ERR_FORMAT;
                    break;
                }
                if (!sink.Add(buffer, done)) {
                    result = KIT_ERR_MEMORY;
                    break;
                }
            }
            if (status == MPG123_NEED_MORE || status == MPG123_DONE)
                break;
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
                if (!sink.bytes)
                    result = KIT_ERR_FORMAT;
                break;
            }
        }
    }
    mpg123_delete(handle);
    if (result != KIT_OK || !channels) {
        KitFree(sink.data);
        return result != KIT_OK ? result : KIT_ERR_FORMAT;
    }
    return Finish(sink, uint32_t(channels), uint32_t(rate), sound);
}

}  // namespace

ECodec KitDetectCodec(const uint8_t* data, size_t size) {
    if (!data || size < 4)
        return CODEC_NONE;
    if (std::memcmp(data, "OggS", 4) == 0)
        return CODEC_VORBIS;
    if (std::memcmp(data, "ID3", 3) == 0 || (data[0] == 0xFF && (data[1] & 0xE0) == 0xE0))
        return CODEC_MPEG;
    return CODEC_NONE;
}

EResult KitDecode(ECodec codec, const uint8_t* data, size_t size, Sound* sound) {
    switch (codec) {
        case CODEC_VORBIS:
            return DecodeVorbis(data, size, sound);
        case CODEC_MPEG:
            return DecodeMpeg(data, size, sound);
        default:
            return KIT_ERR_FORMAT;
    }
}

}  // namespace AudioKit

// The outputs. The WAV file is written as 16-bit stereo at the kit's rate; its
// sizes are filled in when the output closes.

#include "Kits/Audio/AudioKitOutput.h"
#include "Kits/Audio/AudioKitMem.h"

#include "Core/Platform/Common/Log.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace AudioKit {

namespace {

// Throws the mix away. PullsItself is false, so the caller hands over frames through Write, and
// Start and Stop have nothing to do.
class CNullOutput final : public IOutput {
public:
    bool PullsItself() const override { return false; }
    void Start(PullFn, void*) override {}
    void Stop() override {}
    void Write(const float*, uint32_t) override {}
};

// Lowest byte first, whatever the machine's byte order, because RIFF fields are little-endian:
// 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Owns the file from construction on. The header is written twice: the first one only holds the
// place before the samples, since their size is not known yet.
class CWavOutput final : public IOutput {
public:
    explicit CWavOutput(FILE* file) : m_file(file) { WriteHeader(); }
    ~CWavOutput() override {
        // Must come before fclose: only now does m_dataBytes hold the final size.
        WriteHeader();
        std::fclose(m_file);
    }
    bool PullsItself() const override { return false; }
    void Start(PullFn, void*) override {}
    void Stop() override {}
    void Write(const float* frames, uint32_t count) override {
        // Converting one mix block at a time lets a call of any length go through a fixed stack
        // buffer.
        int16_t block[KIT_MIX_BLOCK * KIT_OUT_CHANNELS];
        while (count) {
            const uint32_t n = std::min(count, KIT_MIX_BLOCK);
            // The clamp comes before the scaling, so a loud sample cannot wrap around in the cast:
            // 1.5 gives 32767, -1.5 gives -32767 and 0.5 gives 16384.
            for (uint32_t i = 0; i < n * KIT_OUT_CHANNELS; ++i)
                block[i] = int16_t(std::lrintf(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
            const size_t bytes = n * KIT_OUT_CHANNELS * sizeof(int16_t);
            // Only a block written in full adds to the size the header will state.
            if (std::fwrite(block, 1, bytes, m_file) == bytes)
                m_dataBytes += uint32_t(bytes);
            frames += n * KIT_OUT_CHANNELS;
            count -= n;
        }
    }

private:
    void WriteHeader() {
        uint8_t header[44];
        std::memcpy(header, "RIFF", 4);
        // The RIFF size leaves out the 8 bytes of the tag and the size itself, so 44 - 8 = 36
        // header bytes count: 1000 bytes of samples give 1036.
        PutU32(header + 4, 36 + m_dataBytes);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        PutU32(header + 16, 16);
        PutU16(header + 20, 1);
        PutU16(header + 22, KIT_OUT_CHANNELS);
        PutU32(header + 24, KIT_RATE);
        // Bytes per second, then bytes per frame: two bytes for each channel's sample, so 4 per
        // stereo frame.
        PutU32(header + 28, KIT_RATE * KIT_OUT_CHANNELS * 2);
        PutU16(header + 32, KIT_OUT_CHANNELS * 2);
        PutU16(header + 34, 16);
        std::memcpy(header + 36, "data", 4);
        PutU32(header + 40, m_dataBytes);
        const long at = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_SET);
        std::fwrite(header, 1, sizeof(header), m_file);
        // Returns to where writing stood. The first call finds position 0 and moves on to 44,
        // where samples begin; with 1000 bytes written, the closing call goes back to 1044.
        std::fseek(m_file, at > long(sizeof(header)) ? at : long(sizeof(header)), SEEK_SET);
        std::fflush(m_file);
    }

    FILE* m_file;
    uint32_t m_dataBytes = 0;
};

// ALSA, which SDL's ALSA driver loads, writes its own errors to stderr (a
// machine without a sound card gets a screenful); they go to the log.
void AlsaError(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    char buffer[96];
    char reason[128] = "";
    // ALSA passes errno values negated, so the sign is dropped for the lookup. The returned
    // pointer is printed rather than the buffer, because GNU strerror_r may return a fixed string
    // and leave the buffer alone.
    if (err)
        std::snprintf(reason, sizeof(reason), ": %s", strerror_r(err < 0 ? -err : err, buffer, sizeof(buffer)));
    LogPrintf(LOG_DEBUG, "Sound: ALSA %s:%d (%s) %s%s", file ? file : "", line, function ? function : "", text, reason);
}

// The library stays loaded, so SDL's own load of it finds the handler set.
void RouteAlsaErrors() {
    // The handler is set for the whole process, so once is enough however many outputs are opened.
    static std::once_flag once;
    std::call_once(once, [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        // Without the library there is nothing to route, and opening the output goes on as usual.
        if (!alsa)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&AlsaError);
    });
}

// SDL calls Callback on its own thread, which passes the request on to the pull function. Open has
// to succeed before Start is called; it is apart from the constructor so that it can report
// failure.
class CSdlOutput final : public IOutput {
public:
    bool Open(uint32_t bufferFrames) {
        // Ahead of SDL's start, since starting the audio driver can already make ALSA print
        // errors.
        RouteAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogPrintf(LOG_DEBUG, "Sound: SDL audio did not start: %s", SDL_GetError());
            return false;
        }
        // Kept apart from m_device, so the destructor undoes the start even when no device opened.
        m_subsystem = true;
        SDL_AudioSpec want = {};
        want.freq = KIT_RATE;
        want.format = AUDIO_F32SYS;
        want.channels = KIT_OUT_CHANNELS;
        want.samples = uint16_t(bufferFrames);
        want.callback = &CSdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have = {};
        // The last 0 allows no change of format: SDL converts for the device, and the callback can
        // count on float frames of the wanted rate and channels. The device opens paused.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!m_device)
            LogPrintf(LOG_DEBUG, "Sound: SDL audio opened no device: %s", SDL_GetError());
        return m_device != 0;
    }
    ~CSdlOutput() override {
        // The device closes first, so no callback runs while the subsystem shuts down or the
        // object goes away.
        Stop();
        if (m_subsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL keeps its error text per thread; the calling thread is not
        // SDL's, so nothing else frees it.
        SDL_TLSCleanup();
    }
    bool PullsItself() const override { return true; }
    void Start(PullFn pull, void* user) override {
        // The lock keeps the callback out between the two assignments, so it cannot see a new
        // function with an old user pointer. Playing starts only once both are set.
        SDL_LockAudioDevice(m_device);
        m_pull = pull;
        m_user = user;
        SDL_UnlockAudioDevice(m_device);
        SDL_PauseAudioDevice(m_device, 0);
    }
    void Stop() override {
        if (m_device) {
            SDL_CloseAudioDevice(m_device);  // waits for a running callback
            // Makes a second Stop do nothing, as when the destructor follows an explicit Stop.
            m_device = 0;
        }
    }
    void Write(const float*, uint32_t) override {}

private:
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<CSdlOutput*>(user);
        // SDL counts in bytes: a stereo float frame has 8, so 4096 bytes ask for 512 frames.
        const uint32_t frames = uint32_t(bytes) / (sizeof(float) * KIT_OUT_CHANNELS);
        if (self->m_pull)
            self->m_pull(self->m_user, reinterpret_cast<float*>(stream), frames);
        else
            SDL_memset(stream, 0, size_t(bytes));
    }

    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    PullFn m_pull = nullptr;
    void* m_user = nullptr;
};

// Builds the object in KitAlloc memory, so it must go through OutputDestroy and not delete. Null
// when there is no memory.
template <typename T, typename... Args>
T* NewOutput(Args... args) {
    void* block = KitAlloc(sizeof(T), 0x1);
    return block ? new (block) T(args...) : nullptr;
}

}  // namespace

IOutput* OutputCreate(EOutput kind, const char* wavPath, uint32_t bufferFrames, uint32_t buffers, EResult* result) {
    (void)buffers;
    *result = KIT_OK;
    switch (kind) {
        case KIT_OUTPUT_NOSOUND:
            return NewOutput<CNullOutput>();
        case KIT_OUTPUT_WAV: {
            // A null or empty path counts as a file that cannot be opened. An existing file is
            // emptied.
            FILE* file = wavPath && *wavPath ? std::fopen(wavPath, "wb") : nullptr;
            if (!file) {
                *result = KIT_ERR_FILE;
                return nullptr;
            }
            IOutput* output = NewOutput<CWavOutput>(file);
            // Without an output nobody has taken over the file, so it is closed here.
            if (!output)
                std::fclose(file);
            return output;
        }
        case KIT_OUTPUT_SDL: {
            auto* output = NewOutput<CSdlOutput>();
            if (output && !output->Open(bufferFrames)) {
                // Works on a half-opened output, because the destructor checks how far Open came.
                OutputDestroy(output);
                *result = KIT_ERR_OUTPUT_CREATEBUFFER;
                return nullptr;
            }
            return output;
        }
    }
    *result = KIT_ERR_OUTPUT_INIT;
    return nullptr;
}

void OutputDestroy(IOutput* output) {
    if (!output)
        return;
    // The destructor is virtual, so the call reaches the concrete output's cleanup; the memory
    // then goes back to the kit's allocator.
    output->~IOutput();
    KitFree(output);
}

}  // namespace AudioKit

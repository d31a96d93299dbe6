// Sound streaming in the sound kit beside a plain whole decode of the same
// file with the same library (libvorbisfile: ov_fopen, then ov_read into
// one growing buffer, as a program that decodes sounds whole does).
//
// The track is five minutes of 48 kHz stereo Ogg Vorbis written by
// libvorbisenc. Before any timing the kit's streamed playback is checked,
// sample for sample, against the whole decode.
//
// SoundPlayFiveMinutes: the kit streams the file (stream mode) and mixes it
// to its end through the null output; the yardstick decodes it whole. The
// figure is the counter peak_decoded_bytes: the most decoded sound data
// held at any time (the kit: its sound-data bytes while playing; the
// yardstick: the capacity of its PCM buffer). Both sides' decoder working
// memory is the library's own and counted by neither. Ours' time includes
// the mixing.
//
// SoundCreateStall/*: the longest time one call on the caller's thread takes
// while a sound is created and played until its first block sounds (ours:
// create, play, then the mixing calls; the yardstick: the whole decode that
// creating a sound whole costs). Manual time: the iteration time is that
// longest stall. Ours also counts the longest create, play and mix call and
// blocking_waits, the times the caller's thread gave up the processor in
// those calls (a wait on a lock or a file), and preempted, the times the
// system took it away; on a loaded machine the wall times hold preemption.

#include "Bench/Support/BenchMain.h"
#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioKitTestSupport.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace AudioKit;
using Clock = std::chrono::steady_clock;

constexpr int TRACK_FRAMES = 48000 * 300;
constexpr uint32_t CHUNK = 4096;

struct Track {
    std::string path;
    std::vector<uint8_t> bytes;
    bool checked = false;
    std::string error;
    ~Track() {
        if (!path.empty())
            std::remove(path.c_str());
    }
};

// The plain whole decode: every sample of the file in one buffer.
std::vector<int16_t> DecodeWhole(const char* path, size_t* peakBytes) {
    std::vector<int16_t> pcm;
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0)
        return pcm;
    char buffer[8192];
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (n == OV_HOLE)
            continue;
        if (n <= 0)
            break;
        const size_t at = pcm.size();
        pcm.resize(at + size_t(n) / 2);
        std::memcpy(pcm.data() + at, buffer, size_t(n));
    }
    ov_clear(&vf);
    if (peakBytes)
        *peakBytes = pcm.capacity() * sizeof(int16_t);
    return pcm;
}

CSystem* NewSystem() {
    CSystem* system = nullptr;
    if (CSystem::Create(&system) != KIT_OK)
        return nullptr;
    system->SetOutput(KIT_OUTPUT_NOSOUND);
    if (system->Init(16, 0) != KIT_OK) {
        system->Release();
        return nullptr;
    }
    return system;
}

// Mixes a streamed channel to its end, never ahead of the streaming thread;
// onChunk sees each chunk's frames (left, right) as mixed.
template <typename OnChunk>
bool PlayToEnd(CSystem* system, ChannelHandle channel, OnChunk onChunk) {
    std::vector<float> left(CHUNK), right(CHUNK);
    for (;;) {
        uint32_t buffered = 0;
        bool ended = false;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        while (system->GetStreamBuffered(channel, &buffered, &ended) == KIT_OK && buffered < CHUNK && !ended) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const uint32_t n = std::min(buffered, CHUNK);
        if (!n)
            return true;
        system->MixFrames(n);
        system->GetWaveData(left.data(), n, 0);
        system->GetWaveData(right.data(), n, 1);
        onChunk(left.data(), right.data(), n);
    }
}

Track& TheTrack() {
    static Track track;
    if (track.bytes.empty()) {
        track.bytes = KitTestEncodeVorbis(2, 48000, TRACK_FRAMES);
        char path[] = "/tmp/vl-sound-bench-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0)
            track.path = path;
        if (fd < 0 || write(fd, track.bytes.data(), track.bytes.size()) != ssize_t(track.bytes.size()))
            track.error = "cannot write the track";
        if (fd >= 0)
            close(fd);
    }
    if (!track.checked && track.error.empty()) {
        track.checked = true;
        const std::vector<int16_t> whole = DecodeWhole(track.path.c_str(), nullptr);
        CSystem* system = NewSystem();
        Sound* sound = nullptr;
        ChannelHandle channel = 0;
        size_t at = 0;
        bool same = true;
        if (!system || system->CreateSoundFromFile(track.path.c_str(), KIT_MODE_STREAM, &sound) != KIT_OK ||
            system->PlaySound(sound, false, &channel) != KIT_OK ||
            !PlayToEnd(system, channel, [&](const float* l, const float* r, uint32_t n) {
                for (uint32_t i = 0; i < n && same; ++i, ++at)
                    same = at * 2 + 1 < whole.size() && std::fabs(l[i] * 32768.0f - whole[at * 2]) < 1e-3f &&
                           std::fabs(r[i] * 32768.0f - whole[at * 2 + 1]) < 1e-3f;
            }))
            track.error = "the kit did not stream the track";
        else if (!same || at * 2 != whole.size())
            track.error = "the streamed track differs from the whole decode at frame " + std::to_string(at);
        if (system)
            system->Release();
    }
    return track;
}

void PlayOurs(benchmark::State& state) {
    Track& track = TheTrack();
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    uint64_t peak = 0;
    for (auto _ : state) {
        CSystem* system = NewSystem();
        Sound* sound = nullptr;
        ChannelHandle channel = 0;
        system->CreateSoundFromFile(track.path.c_str(), KIT_MODE_STREAM, &sound);
        system->PlaySound(sound, false, &channel);
        PlayToEnd(system, channel, [&](const float*, const float*, uint32_t) {
            peak = std::max(peak, system->GetMemoryUsed(KIT_MEMORY_SOUND_DATA));
        });
        system->Release();
    }
    state.counters["peak_decoded_bytes"] = double(peak);
}

void PlayYardstick(benchmark::State& state) {
    Track& track = TheTrack();
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    size_t peak = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeWhole(track.path.c_str(), &peak).data());
    state.counters["peak_decoded_bytes"] = double(peak);
}

// Times this thread gave up the processor (waited on a lock, a file, a
// sleep) rather than being preempted: 0 over the timed calls means the
// caller never waited, whatever the wall time shows on a busy machine.
struct Switches {
    long voluntary, preempted;
};
Switches ThreadSwitches() {
    rusage usage = {};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// One creation and play: the longest single call until the first block sounds.
template <typename Create>
void StallOurs(benchmark::State& state, Create create) {
    Track& track = TheTrack();
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    CSystem* system = NewSystem();
    double worst = 0.0, worstCreate = 0.0, worstPlay = 0.0, worstMix = 0.0;
    long waits = 0, preempted = 0;
    auto count = [&](const Switches& before) {
        const Switches now = ThreadSwitches();
        waits += now.voluntary - before.voluntary;
        preempted += now.preempted - before.preempted;
    };
    for (auto _ : state) {
        Switches before = ThreadSwitches();
        Clock::time_point at = Clock::now();
        Sound* sound = create(system, track);
        const double created = Seconds(at);
        ChannelHandle channel = 0;
        at = Clock::now();
        system->PlaySound(sound, false, &channel);
        const double played = Seconds(at);
        count(before);
        double mixed = 0.0;
        for (uint32_t buffered = 0; buffered == 0;) {
            bool ended = false;
            before = ThreadSwitches();
            at = Clock::now();
            system->MixFrames(256);
            system->GetStreamBuffered(channel, &buffered, &ended);
            mixed = std::max(mixed, Seconds(at));
            count(before);
            std::this_thread::yield();
        }
        const double longest = std::max({created, played, mixed});
        state.SetIterationTime(longest);
        worst = std::max(worst, longest);
        worstCreate = std::max(worstCreate, created);
        worstPlay = std::max(worstPlay, played);
        worstMix = std::max(worstMix, mixed);
        system->ReleaseSound(sound);
    }
    system->Release();
    state.counters["longest_stall_us"] = worst * 1e6;
    state.counters["create_us"] = worstCreate * 1e6;
    state.counters["play_us"] = worstPlay * 1e6;
    state.counters["mix_us"] = worstMix * 1e6;
    state.counters["blocking_waits"] = double(waits);
    state.counters["preempted"] = double(preempted);
}

void StallFileOurs(benchmark::State& state) {
    StallOurs(state, [](CSystem* system, const Track& track) {
        Sound* sound = nullptr;
        system->CreateSoundFromFile(track.path.c_str(), KIT_MODE_STREAM, &sound);
        return sound;
    });
}

void StallInPlaceOurs(benchmark::State& state) {
    StallOurs(state, [](CSystem* system, const Track& track) {
        SoundCreateInfo info;
        info.mode = KIT_MODE_IN_PLACE | KIT_MODE_COMPRESSED;
        Sound* sound = nullptr;
        system->CreateSound(track.bytes.data(), track.bytes.size(), info, &sound);
        return sound;
    });
}

void StallYardstick(benchmark::State& state) {
    Track& track = TheTrack();
    if (!track.error.empty()) {
        state.SkipWithError(track.error.c_str());
        return;
    }
    double worst = 0.0;
    for (auto _ : state) {
        const Clock::time_point at = Clock::now();
        benchmark::DoNotOptimize(DecodeWhole(track.path.c_str(), nullptr).data());
        state.SetIterationTime(Seconds(at));
        worst = std::max(worst, Seconds(at));
    }
    state.counters["longest_stall_us"] = worst * 1e6;
}

}  // namespace

static auto* s_playOurs = VlBenchRegister("SoundPlayFiveMinutes/ours", PlayOurs)->Iterations(1)->Unit(benchmark::kMillisecond);
static auto* s_playYard =
    VlBenchRegister("SoundPlayFiveMinutes/yardstick", PlayYardstick)->Iterations(1)->Unit(benchmark::kMillisecond);
static auto* s_stallFileOurs =
    VlBenchRegister("SoundCreateStall/file/ours", StallFileOurs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
static auto* s_stallFileYard = VlBenchRegister("SoundCreateStall/file/yardstick", StallYardstick)
                                   ->UseManualTime()
                                   ->Iterations(2)
                                   ->Unit(benchmark::kMicrosecond);
static auto* s_stallMemOurs = VlBenchRegister("SoundCreateStall/in_place/ours", StallInPlaceOurs)
                                  ->UseManualTime()
                                  ->Iterations(20)
                                  ->Unit(benchmark::kMicrosecond);
static auto* s_stallMemYard = VlBenchRegister("SoundCreateStall/in_place/yardstick", StallYardstick)
                                  ->UseManualTime()
                                  ->Iterations(2)
                                  ->Unit(benchmark::kMicrosecond);

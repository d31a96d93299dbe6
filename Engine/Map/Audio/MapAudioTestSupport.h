/*
 * Stands in for the audio front end by installing recording objects through the global setters for
 * as long as they live. A started sound adds its name to the back end's list and removes it when
 * released, so the list shows what plays at that moment, while the counters and call logs only
 * grow. Sounds write into the back end that made them, so their owners must be gone before it is.
 * Two overlapping instances of one fake do not nest, since the end of either sets the global to
 * null.
 */
#pragma once
// For tests: an audio back end that records what plays (a name starting
// with "bad" cannot be played) and an audio context that records the
// listener.

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Map/Audio/MapAudioRegion.h"

#include <algorithm>
#include <string>
#include <vector>

namespace MapAudioTest {

using namespace NMap::MapAudio;

class CFakeBackend final : public IMapAudioBackend {
public:
    CFakeBackend() { MapAudioBackendSet(this); }
    ~CFakeBackend() { MapAudioBackendSet(nullptr); }
    CFakeBackend(const CFakeBackend&) = delete;
    CFakeBackend& operator=(const CFakeBackend&) = delete;

    IMapAudioSound* Play(const char16_t* name, bool positional, const Vec3& position, const Vec3&,
                         float volume) override;
    bool IsPlaying(const std::u16string& name) const {
        return std::find(playing.begin(), playing.end(), name) != playing.end();
    }

    struct CueCall {
        std::u16string name;
        uint64_t cue;
        float delay;
    };
    // One entry for each live sound in starting order, so a name playing twice is listed twice.
    std::vector<std::u16string> playing;
    uint32_t started = 0;
    // Starting volumes and later changes of all sounds, mixed in call order.
    std::vector<float> volumes;
    std::vector<CueCall> cues;
    Vec3 lastPosition{};
    bool lastPositional = false;
};

struct FakeSound final : IMapAudioSound {
    FakeSound(CFakeBackend* b, std::u16string n) : backend(b), name(std::move(n)) { backend->playing.push_back(name); }
    void SetVolume(float v) override {
        backend->volumes.push_back(v);
        volume = v;
    }
    void SetPlacement(const Vec3& p, const Vec3&) override { backend->lastPosition = p; }
    void Cue(uint64_t cue, float delay) override { backend->cues.push_back({name, cue, delay}); }
    void Release() override {
        auto& list = backend->playing;
        // Erases a single entry, so another sound of the same name stays listed. The constructor
        // added the name, so the search finds one.
        list.erase(std::find(list.begin(), list.end(), name));
        delete this;
    }
    CFakeBackend* backend;
    std::u16string name;
    // Holds only what SetVolume passed; the starting volume goes to the back end's list.
    float volume = 0;
};

inline IMapAudioSound* CFakeBackend::Play(const char16_t* name, bool positional, const Vec3& position, const Vec3&,
                                          float volume) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A refused name leaves the counter and the last values untouched.
    if (std::u16string(name).rfind(u"bad", 0) == 0)
        return nullptr;
    ++started;
    lastPositional = positional;
    lastPosition = position;
    volumes.push_back(volume);
    return new FakeSound(this, name);
}

class CFakeListenerContext final : public Audio::IContext {
public:
    CFakeListenerContext() { AudioContextSet(this); }
    ~CFakeListenerContext() override { AudioContextSet(nullptr); }
    CFakeListenerContext(const CFakeListenerContext&) = delete;
    CFakeListenerContext& operator=(const CFakeListenerContext&) = delete;

    void SetListener(const float* p, const float* f, const float* u) override {
        position = Vec3{p[0], p[1], p[2]};
        forward = Vec3{f[0], f[1], f[2]};
        up = Vec3{u[0], u[1], u[2]};
        ++listenerCalls;
    }
    void SetPlayerPosition(const float* p) override { focus = Vec3{p[0], p[1], p[2]}; }

    Vec3 position{}, forward{}, up{}, focus{};
    uint32_t listenerCalls = 0;
};

}  // namespace MapAudioTest

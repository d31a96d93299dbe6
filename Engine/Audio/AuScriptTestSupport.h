/*
 * Lets tests run code that needs a script or an emitter without the audio engine behind it.
 * ScriptStub answers each call with a fixed, harmless value, and RecordingScript overrides part of
 * it to write calls as text into a vector that the test owns. Several recorders can share one
 * vector, which then shows the order of calls across them.
 */
#pragma once
// Audio scripts for tests: a stub that does nothing and a script that
// records what its users ask of it; an emitter that only counts references.

#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"

#include <map>
#include <string>
#include <vector>

namespace AuTest {

// An emitter that counts its references and keeps the last position set,
// and does nothing else (its owner deletes it).
struct EmitterStub : Audio::IEmitter {
    // Counts down without deleting, so the stub can live on the stack. As the count starts at 0,
    // it is back at 0 when the code under test has balanced its references.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }
    void ClearNotify() override {}
    int GetBlendFlag() override { return 0; }
    float* GetForward(float* out) override { return out; }
    // Leaves the output untouched, as GetForward does, so callers see whatever they put there
    // before.
    void GetPosition(float*) override {}
    void SetBlendFlag(int) override {}
    void SetForward(const float*) override {}
    void SetPosition(const float* p) override { at = {p[0], p[1], p[2]}; }
    void SetPoolType(uint64_t) override {}
    int refs = 0;
    // Empty until SetPosition is first called, so a test can tell "never set" from a position at
    // the origin.
    std::vector<float> at;
};

// An audio script that does nothing and deletes itself with its last
// reference; tests override what they watch.
struct ScriptStub : Audio::IScript {
    // Starts at 1 for the creator, unlike the emitter stub. The last Release deletes the object,
    // so it has to be created with new.
    uint32_t refs = 1;
    void Release() override {
        if (!--refs)
            delete this;
    }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return refs; }
    void CopyPropertyToGlobal(uint64_t) override {}
    void CopyPropertyToScript(uint64_t, IScript*) override {}
    // Returns 0 without writing the out pointer; the property getters below do the same.
    int GetVoiceData(const TFArray<uint8_t>**) override { return 0; }
    Audio::IEmitter* GetEmitter() override { return nullptr; }
    float GetScriptParameter() override { return 0; }
    float GetElapsedTime() override { return 0; }
    int GetPropertyToken(uint64_t, uint64_t*) override { return 0; }
    int GetPropertyFloat(uint64_t, float*) override { return 0; }
    float GetVoiceLength() override { return 0; }
    int IsPlaying() override { return 0; }
    // The one state query that answers 1, so code that waits for loading goes on at once.
    int IsLoaded() override { return 1; }
    int IsStopped() override { return 0; }
    int IsStarted() override { return 0; }
    void Stop() override {}
    void Start() override {}
    void Resume() override {}
    void TriggerCue(uint64_t, float) override {}
    void SetEmitter(Audio::IEmitter*) override {}
    void SetScriptParameter(float) override {}
    void SetPropertyToken(uint64_t, uint64_t) override {}
    void SetPropertyFloat(uint64_t, float) override {}
    void SetVolume(float, float) override {}
    void StopAll() override {}
    void SetTriggerStates(unsigned, const uint64_t*, const float*, const float*) override {}
    int GetCueCount() override { return 0; }
    uint64_t GetCueName(unsigned) override { return 0; }
    int GetPropertyCount() override { return 0; }
    uint64_t GetPropertyName(int) override { return 0; }
    void RunHandler(uint64_t) override {}
    void PlayMetaSound(uint64_t) override {}
};
// An audio script that records what the contents ask of it.
struct RecordingScript : ScriptStub {
    // Not owned. It has to outlive the script, since even the last Release writes to it.
    std::vector<std::string>* calls;
    // The constructor sets loaded, and a test can flip it later to play a load that finishes.
    bool loaded, started = false;
    float length = 0.0f;
    float elapsed = 0.0f;
    RecordingScript(std::vector<std::string>* log, bool isLoaded) : calls(log), loaded(isLoaded) {}
    // The entry is written first because the base call may delete this object; no member may be
    // touched after it.
    void Release() override {
        calls->push_back("release");
        ScriptStub::Release();
    }
    float GetElapsedTime() override { return elapsed; }
    float GetVoiceLength() override { return length; }
    // Playing and started share one flag. Start sets it and neither Stop nor StopAll clears it, so
    // a test that wants a stopped script resets the flag itself.
    int IsPlaying() override { return started; }
    int IsLoaded() override { return loaded; }
    int IsStarted() override { return started; }
    void Stop() override { calls->push_back("stop"); }
    void Start() override {
        started = true;
        calls->push_back("start");
    }
    void Resume() override { calls->push_back("resume"); }
    // Logged as "cue 7" for cue 7; the delay is not recorded.
    void TriggerCue(uint64_t cue, float) override { calls->push_back("cue " + std::to_string(cue)); }
    void StopAll() override { calls->push_back("stop all"); }
    // Properties are kept, so that what was set reads back.
    void SetPropertyToken(uint64_t name, uint64_t value) override { tokens[name] = value; }
    // Tokens and floats live in separate maps, so one name can hold a value in both at once.
    void SetPropertyFloat(uint64_t name, float value) override { floats[name] = value; }
    // Writes the out value only when the name is found.
    int GetPropertyToken(uint64_t name, uint64_t* out) override {
        auto it = tokens.find(name);
        if (it == tokens.end())
            return 0;
        *out = it->second;
        return 1;
    }
    int GetPropertyFloat(uint64_t name, float* out) override {
        auto it = floats.find(name);
        if (it == floats.end())
            return 0;
        *out = it->second;
        return 1;
    }
    // The copy is logged even when the name is unknown and nothing is handed over. A token takes
    // precedence: if name 5 has both kinds, only its token reaches the other script, through that
    // script's own setter.
    void CopyPropertyToScript(uint64_t name, IScript* other) override {
        calls->push_back("copy " + std::to_string(name));
        if (auto it = tokens.find(name); it != tokens.end())
            other->SetPropertyToken(name, it->second);
        else if (auto f = floats.find(name); f != floats.end())
            other->SetPropertyFloat(name, f->second);
    }
    std::map<uint64_t, uint64_t> tokens;
    std::map<uint64_t, float> floats;
};

}  // namespace AuTest

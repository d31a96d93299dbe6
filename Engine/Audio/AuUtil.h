#pragma once
// Small pieces of the audio engine: the frame clock, timers and ramps,
// random values from authored ranges, dynamic parameters, unit conversions,
// file iteration, a 64-entry played set, a velocity tracker and the count
// of the engine's object memory. All but that count run on the audio update
// thread.

#include "Engine/Audio/AuSettingsData.h"

namespace Audio {

// Bytes held by the engine's live objects (scripts, emitters and their
// sub-mixes, meta-sounds, sounds, cues, property entries and sets); any
// thread.
uint64_t AudioObjectMemory();
void AudioObjectMemoryAdd(int64_t bytes);

// Counts the object it is part of in the object memory while it lives.
template <typename T>
class TObjectMemory {
public:
    TObjectMemory() { AudioObjectMemoryAdd(static_cast<int64_t>(sizeof(T))); }
    TObjectMemory(const TObjectMemory&) : TObjectMemory() {}
    TObjectMemory& operator=(const TObjectMemory&) { return *this; }
    ~TObjectMemory() { AudioObjectMemoryAdd(-static_cast<int64_t>(sizeof(T))); }
};

// The frame clock, on the millisecond clock (wrap-safe).
void AudioClockStart();
void AudioClockTick();
float AudioFrameTime();
float AudioTotalTime();

struct AuTimer {
    float elapsed = -1.0f;   // -1: stopped
    float duration = -1.0f;  // -1: open-ended

    void Reset() { elapsed = 0.0f, duration = -1.0f; }
    // Durations come from data: a negative or undefined one runs out at once
    // (it never becomes the open-ended mark).
    void Start(float seconds) { elapsed = 0.0f, duration = seconds > 0.0f ? seconds : 0.0f; }
    void Stop() { elapsed = -1.0f, duration = -1.0f; }
    bool Running() const { return elapsed != -1.0f; }
    bool Done() const { return duration != -1.0f && elapsed >= duration; }
    void Advance(float seconds);
};

struct AuRamp {
    AuTimer timer;
    float start = 1.0f;
    float previous = 1.0f;
    float current = 1.0f;
    float target = 1.0f;

    void Init(float value);
    void Start(float to, float seconds);
    void Advance(float seconds);
    bool Changed() const { return previous != current; }
    float Progress() const;
};

float AudioRandomRange(const RangeData& range);
bool AudioRangeIsZero(const RangeData& range);
// A horizontal offset: (-d sin a, d cos a, 0) for a random angle and distance.
void AudioRandomOffset(const RangeData& angle, const RangeData& distance, float* out);

float AudioGainToMillibels(float gain);
float AudioDecibelsToGain(float decibels);
float AudioSemitonesToRatio(float semitones);
float AudioHighPassCutoff(float amount);

// Envelope inputs.
enum EEnvelopeInput : uint8_t {
    ENVELOPE_PLAY_TIME = 0,
    ENVELOPE_DISTANCE = 1,
    ENVELOPE_ANGLE = 2,
    ENVELOPE_SCRIPT_PROPERTY = 3,
    ENVELOPE_GLOBAL_PROPERTY = 4,
    ENVELOPE_SCRIPT_VALUE = 5,
};

// What a dynamic parameter reads its input from. The property slots return
// the property's float, which stays valid while its owner lives.
class IDynamicParamProvider {
public:
    virtual float GetDistance() = 0;
    virtual const float* GetGlobalProperty(uint64_t name) = 0;
    virtual float GetScriptValue() = 0;
    virtual const float* GetScriptProperty(uint64_t name) = 0;
    virtual float GetAngle() = 0;
    virtual float GetPlayTime() = 0;

protected:
    ~IDynamicParamProvider() = default;
};

// An envelope over sorted points; below the first point its value holds.
float AudioEnvelopeEval(const EnvelopeData& envelope, float x);

struct AuDynamicParam {
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    const DynamicParamData* definition = nullptr;
    AuRamp ramp;
    const float* property = nullptr;
    IDynamicParamProvider* provider = nullptr;

    void Setup(IDynamicParamProvider* source, const DynamicParamData* data, float min, float max, float fallback);
    void Advance(float seconds);

private:
    float ReadInput(bool first);
};

// Whether a file may play now.
class IFileCondition {
public:
    virtual bool Check(uint64_t condition) = 0;

protected:
    ~IFileCondition() = default;
};

class CPlayedSet {
public:
    static constexpr uint32_t BitCapacity() { return 64; }
    bool Test(uint32_t index) const;
    void Set(uint32_t index);
    void Clear() { m_bits = 0; }
    uint32_t Count() const { return static_cast<uint32_t>(__builtin_popcountll(m_bits)); }

private:
    uint64_t m_bits = 0;
};

enum EFileIterateMode : uint8_t {
    FILE_ITERATE_WEIGHTED = 0,
    FILE_ITERATE_SEQUENTIAL = 1,
    FILE_ITERATE_SHUFFLE = 2,
    FILE_ITERATE_SHUFFLE_FIRST = 3,
    FILE_ITERATE_SHUFFLE_FIRST_ONCE = 4,
};

class CFileIterator {
public:
    // A mode that is none of the five is logged and taken as sequential.
    void Init(const FileNameData* files, uint32_t count, uint8_t mode, uint32_t ownerValue, IFileCondition* condition);
    // False when no file may play (fewer than two files keep the current).
    bool Next();
    const FileNameData* Current() const;
    uint8_t Mode() const { return m_mode; }
    const FileNameData* Files() const { return m_files; }
    uint32_t FileCount() const { return m_count; }

private:
    uint32_t PickUnplayed();

    CPlayedSet m_played;
    IFileCondition* m_condition = nullptr;
    const FileNameData* m_files = nullptr;
    uint32_t m_count = 0;
    uint32_t m_ownerValue = 0;
    uint8_t m_mode = FILE_ITERATE_SEQUENTIAL;
    int m_current = -1;
    float m_totalWeight = 0.0f;
};

struct AuVelocityTracker {
    float position[3] = {};
    float previous[3] = {};
    float velocity[3] = {};
    float previousTime = -1.0f;  // -1: no update yet

    void Clear();
    void SetPosition(const float* value);
    // now in seconds of the frame clock; worldScale converts distances.
    void Update(float now, float worldScale);
};

}  // namespace Audio

#pragma once
// The pieces of the map's ambient sound: a player of one looping sound with
// a spring-damped fader, a day/night pair of players, and the regions (a
// point, polygon, cylinder or sphere) that either place a sound near their
// shape (sources) or replace the map-wide ambience inside it, fading out
// over a band around it (overrides).

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"

#include <string>
#include <vector>

namespace NMap::MapAudio {

// One playing sound of the audio front end.
class IMapAudioSound {
public:
    virtual void SetVolume(float volume) = 0;
    virtual void SetPlacement(const Vec3& position, const Vec3& orientation) = 0;
    virtual void Cue(uint64_t cue, float delay) = 0;
    // Stops the sound and frees it.
    virtual void Release() = 0;

protected:
    ~IMapAudioSound() = default;
};

// Starts sounds: null when the name cannot be played.
class IMapAudioBackend {
public:
    virtual IMapAudioSound* Play(const char16_t* name, bool positional, const Vec3& position,
                                 const Vec3& orientation, float volume) = 0;

protected:
    ~IMapAudioBackend() = default;
};
// Null restores the audio front end's own (which plays nothing without an
// audio context).
void MapAudioBackendSet(IMapAudioBackend* backend);
IMapAudioBackend* MapAudioBackendGet();

constexpr float MAP_AUDIO_AUDIBLE = 0.0001f;
constexpr uint32_t MAP_AUDIO_NAME_CHARS = 260;

class CMapAudioPlayer {
public:
    CMapAudioPlayer() { m_fader.m_smoothTime = 0.5f; }
    ~CMapAudioPlayer() { Stop(); }
    CMapAudioPlayer(const CMapAudioPlayer&) = delete;
    CMapAudioPlayer& operator=(const CMapAudioPlayer&) = delete;

    // Whether a sound plays (or will once the fader rises); a null name
    // stops and clears the player.
    bool SetSound(const char16_t* name, bool positional);
    void Stop();
    void Reset() {
        Stop();
        m_name.clear();
    }
    void SetTarget(float v) { m_fader.m_target = v; }
    bool IsAudible() const { return m_fader.m_value > MAP_AUDIO_AUDIBLE; }
    bool IsPlaying() const { return m_sound != nullptr; }
    bool HasName() const { return !m_name.empty(); }
    const char16_t* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    float GetValue() const { return m_fader.m_value; }
    void Advance(float dt);
    void SetPosition(const Vec3& p);
    void SetOrientation(const Vec3& o);
    void Cue(uint64_t cue, float delay) {
        if (m_sound)
            m_sound->Cue(cue, delay);
    }

private:
    void Start();
    std::u16string m_name;
    IMapAudioSound* m_sound = nullptr;
    CSpringDamper m_fader;
    Vec3 m_position{0, 0, 0};
    Vec3 m_orientation{0, 0, 0};
    bool m_positional = false;
};

class CDayNightPair {
public:
    void SetSounds(const char16_t* day, const char16_t* night, bool positional) {
        m_day.SetSound(day, positional);
        m_night.SetSound(night, positional);
    }
    void SetVolume(float v) { m_volume = v; }
    void SetPosition(const Vec3& p) {
        m_day.SetPosition(p);
        m_night.SetPosition(p);
    }
    void SetOrientation(const Vec3& o) {
        m_day.SetOrientation(o);
        m_night.SetOrientation(o);
    }
    // The day player is active from dayFactor 0.5 on; a silent active
    // player gives way to the other.
    void Advance(float dt, float dayFactor);
    bool IsAudible() const { return m_day.IsAudible() || m_night.IsAudible(); }
    bool HasSound() const { return m_day.HasName() || m_night.HasName(); }
    void Cue(uint64_t cue, float delay) {
        m_night.Cue(cue, delay);
        m_day.Cue(cue, delay);
    }
    void Reset() {
        m_day.Reset();
        m_night.Reset();
    }
    const CMapAudioPlayer& Day() const { return m_day; }
    const CMapAudioPlayer& Night() const { return m_night; }

private:
    CMapAudioPlayer m_night;
    CMapAudioPlayer m_day;
    float m_volume = 0;
};

enum EMapAudioRegionType : uint32_t {
    MAP_AUDIO_POINT_SOURCE = 0,
    MAP_AUDIO_POLYGON_SOURCE = 1,
    MAP_AUDIO_POLYGON_OVERRIDE = 2,
    MAP_AUDIO_CYLINDER_SOURCE = 3,
    MAP_AUDIO_CYLINDER_OVERRIDE = 4,
    MAP_AUDIO_SPHERE_SOURCE = 5,
    MAP_AUDIO_SPHERE_OVERRIDE = 6,
    MAP_AUDIO_REGION_TYPES = 7,
};
constexpr uint32_t MAP_AUDIO_FLAG_DISABLED = 0x1;
constexpr uint32_t MAP_AUDIO_FLAG_UNDERWATER = 0x2;

class CMapAudioRegion;

// A weighted override as the manager resolves it.
struct MapAudioOverride {
    CMapAudioRegion* region;
    float weight;
    int32_t priority;
    float exteriorVolume;
    bool hasAmbient;
    bool hasInterior;
};
class IMapAudioOverrideSink {
public:
    virtual void AddOverride(const MapAudioOverride& entry) = 0;

protected:
    ~IMapAudioOverrideSink() = default;
};

// Resolves the weighted overrides of one frame: the regions of the highest
// priority share the ambience and the interior sounds (their volume slots
// are written); the others get 0. inArea: the focus point lies in a map
// area (otherwise interiors are silent and exterior volumes do not apply).
// Returns the volume of the map-wide ambience, which is not clamped at 0.
float MapAudioResolveOverrides(const std::vector<MapAudioOverride>& weights, bool inArea);

// The shape of a region.
struct MapAudioShape {
    uint32_t type = MAP_AUDIO_POINT_SOURCE;
    Vec3 position{0, 0, 0};
    Vec3 orientation{0, 0, 0};
    float radius = 0;
    float height = 0;
    std::vector<Vec3> points;
};
// The point of the shape nearest to p.
Vec3 MapAudioNearestPoint(const MapAudioShape& shape, const Vec3& p);
void MapAudioBounds(const MapAudioShape& shape, Vec3* mins, Vec3* maxs);
// The override weight at p for a fade band (1 inside, fading to 0 across
// the band).
float MapAudioOverrideWeight(const MapAudioShape& shape, float fadeBand, const Vec3& p);

class CMapAudioRegion {
public:
    // Null, with an Error line naming the region, for a kind outside 0 to 6
    // or an override without a positive fade band.
    static CMapAudioRegion* Create(uint64_t guid, const MapAudioShape& shape, float fadeBand,
                                   IMapAudioOverrideSink* sink);
    ~CMapAudioRegion() {
        m_pair.Reset();
        m_interior.Reset();
    }
    CMapAudioRegion(const CMapAudioRegion&) = delete;
    CMapAudioRegion& operator=(const CMapAudioRegion&) = delete;

    uint64_t GetGuid() const { return m_guid; }
    uint32_t GetType() const { return m_shape.type; }
    bool IsOverride() const {
        return m_shape.type == MAP_AUDIO_POLYGON_OVERRIDE || m_shape.type == MAP_AUDIO_CYLINDER_OVERRIDE ||
               m_shape.type == MAP_AUDIO_SPHERE_OVERRIDE;
    }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void SetEnabled(bool on) { m_flags = on ? (m_flags & ~MAP_AUDIO_FLAG_DISABLED) : (m_flags | MAP_AUDIO_FLAG_DISABLED); }
    // Sources: the day and night sound at the shape; overrides: the ambient
    // pair and the interior sound.
    void SetSounds(const char16_t* day, const char16_t* night, const char16_t* interior);
    void SetOverride(uint32_t mode, float exteriorVolume, int32_t priority) {
        m_overrideMode = mode, m_exteriorVolume = exteriorVolume, m_priority = priority;
    }
    // Slot 0 source, 1 interior, 2 ambient; false for another slot.
    bool SetVolumeSlot(float value, uint32_t slot);
    float GetVolumeSlot(uint32_t slot) const { return slot < 3 ? m_volume[slot] : 0; }
    void Update(bool underwater, float dt, const Vec3& focus, float dayFactor);
    void Cue(uint64_t cue, float delay) {
        m_pair.Cue(cue, delay);
        if (IsOverride())
            m_interior.Cue(cue, delay);
    }
    bool IsAudible() const { return m_pair.IsAudible() || (IsOverride() && m_interior.IsAudible()); }
    void GetBounds(Vec3* mins, Vec3* maxs) const { MapAudioBounds(m_shape, mins, maxs); }
    const CDayNightPair& Pair() const { return m_pair; }
    const CMapAudioPlayer& Interior() const { return m_interior; }
    float GetLastWeight() const { return m_weight; }
    const MapAudioShape& GetShape() const { return m_shape; }
    float GetFadeBand() const { return m_fadeBand; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetOverrideMode() const { return m_overrideMode; }
    float GetExteriorVolume() const { return m_exteriorVolume; }
    int32_t GetPriority() const { return m_priority; }

private:
    CMapAudioRegion(uint64_t guid, const MapAudioShape& shape, float fadeBand, IMapAudioOverrideSink* sink)
        : m_guid(guid), m_shape(shape), m_fadeBand(fadeBand), m_sink(sink) {}

    uint64_t m_guid;
    MapAudioShape m_shape;
    float m_fadeBand;
    IMapAudioOverrideSink* m_sink;
    uint32_t m_flags = 0;
    float m_volume[3] = {};
    uint32_t m_overrideMode = 1;
    float m_exteriorVolume = 0;
    int32_t m_priority = 0;
    float m_weight = 0;
    CDayNightPair m_pair;
    CMapAudioPlayer m_interior;
};

}  // namespace NMap::MapAudio

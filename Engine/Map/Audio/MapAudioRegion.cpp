/*
 * Turns region shapes and the focus position into volumes for named sounds. In each update a
 * source sounds from the point of its shape nearest to the focus, while an override gets a weight
 * from its distance. Overrides in mode 1 hand that weight to the sink, and
 * MapAudioResolveOverrides writes their shares back into the volume slots. The players fade
 * towards the slots' values, and start or release a backend sound as they become audible or
 * silent. The backend is a replaceable global that falls back to the audio front end.
 */
#include "Engine/Map/Audio/MapAudioRegion.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Map/Polygon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace NMap::MapAudio {

namespace {

// A sound script of the audio front end, with its emitter when positional.
class CFrontEndSound final : public IMapAudioSound {
public:
    // Takes over the caller's references to both objects. The emitter is null for a sound that has
    // no place in the world.
    CFrontEndSound(Audio::IScript* script, Audio::IEmitter* emitter) : m_script(script), m_emitter(emitter) {}
    void SetVolume(float volume) override { m_script->SetVolume(volume, 0); }
    void SetPlacement(const Vec3& position, const Vec3& orientation) override {
        if (!m_emitter)
            return;
        m_emitter->SetPosition(&position.x);
        m_emitter->SetForward(&orientation.x);
    }
    void Cue(uint64_t cue, float delay) override { m_script->TriggerCue(cue, delay); }
    // Also ends the object itself, so it has to come from new, and the caller must drop its
    // pointer afterwards.
    void Release() override {
        if (m_emitter)
            m_emitter->Release();
        m_script->Stop();
        m_script->SetEmitter(nullptr);
        m_script->Release();
        delete this;
    }

private:
    Audio::IScript* m_script;
    Audio::IEmitter* m_emitter;
};

class CFrontEndBackend final : public IMapAudioBackend {
public:
    IMapAudioSound* Play(const char16_t* name, bool positional, const Vec3& position, const Vec3& orientation,
                         float volume) override {
        Audio::IContext* context = AudioContext();
        if (!context)
            return nullptr;
        Audio::IEmitter* emitter = positional ? context->CreateEmitter(nullptr) : nullptr;
        if (positional && !emitter)
            return nullptr;
        Audio::IScript* script = context->CreateScript(name, emitter);
        // No sound object exists yet to own the emitter, so it is released here.
        if (!script) {
            if (emitter)
                emitter->Release();
            return nullptr;
        }
        script->Start();
        script->SetVolume(volume, 0);
        auto* sound = new CFrontEndSound(script, emitter);
        sound->SetPlacement(position, orientation);
        return sound;
    }
};

CFrontEndBackend s_frontEnd;
// Never null, because setting null restores the front end; Start relies on that. A swap affects
// later starts, while a sound already playing is still released through its own object.
IMapAudioBackend* s_backend = &s_frontEnd;

float Distance(const Vec3& a, const Vec3& b) {
    return MathMagnitude(Vec3{a.x - b.x, a.y - b.y, a.z - b.z});
}

Vec3 ClosestOnSegment2d(const Vec3& a, const Vec3& b, const Vec3& p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A segment of zero length keeps t at 0, which avoids the division and yields a. For a = (0,
    // 0), b = (10, 0) and p = (4, 3), t is 40 / 100 = 0.4 and the result (4, 0) with the height of
    // p.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return Vec3{a.x + dx * t, a.y + dy * t, p.z};
}

}  // namespace

void MapAudioBackendSet(IMapAudioBackend* backend) {
    s_backend = backend ? backend : &s_frontEnd;
}
IMapAudioBackend* MapAudioBackendGet() {
    return s_backend;
}

//----------------------------------------------------------------------------
// Players.

bool CMapAudioPlayer::SetSound(const char16_t* name, bool positional) {
    if (!name) {
        Reset();
        return false;
    }
    std::u16string wanted(name);
    // Cut before the comparison, so that an overlong name given a second time equals the stored
    // one and does not restart the sound.
    if (wanted.size() >= MAP_AUDIO_NAME_CHARS)
        wanted.resize(MAP_AUDIO_NAME_CHARS - 1);
    if (wanted != m_name || positional != m_positional) {
        Stop();
        m_name = wanted;
        m_positional = positional;
    } else if (m_sound) {
        return true;
    }
    if (m_name.empty())
        return false;
    // The name is kept and Advance starts the sound once the fader has risen. True therefore means
    // that the sound was accepted, not that it plays.
    if (!IsAudible())
        return true;
    Start();
    return m_sound != nullptr;
}

void CMapAudioPlayer::Start() {
    m_sound = MapAudioBackendGet()->Play(m_name.c_str(), m_positional, m_position, m_orientation, m_fader.m_value);
    if (!m_sound) {
        LogPrintf(LOG_ERROR, u"Map audio: the sound %s cannot be played", m_name.c_str());
        // Without a name Advance does not try again, so a sound that cannot be played is logged
        // once and not on every frame.
        m_name.clear();
    }
}

void CMapAudioPlayer::Stop() {
    if (m_sound)
        m_sound->Release();
    m_sound = nullptr;
}

void CMapAudioPlayer::Advance(float dt) {
    // The fader moves first, so that the decision to start or stop uses this frame's value. A
    // sound that was released in silence begins anew when it becomes audible again.
    m_fader.Update(dt);
    if (m_sound && !IsAudible())
        Stop();
    else if (!m_sound && IsAudible() && HasName())
        Start();
    if (m_sound)
        m_sound->SetVolume(m_fader.m_value);
}

void CMapAudioPlayer::SetPosition(const Vec3& p) {
    // Kept even while nothing plays, since Start passes it to the backend.
    m_position = p;
    if (m_sound)
        m_sound->SetPlacement(m_position, m_orientation);
}

void CMapAudioPlayer::SetOrientation(const Vec3& o) {
    m_orientation = o;
    if (m_sound)
        m_sound->SetPlacement(m_position, m_orientation);
}

void CDayNightPair::Advance(float dt, float dayFactor) {
    CMapAudioPlayer* active = dayFactor >= 0.5f ? &m_day : &m_night;
    CMapAudioPlayer* other = active == &m_day ? &m_night : &m_day;
    // A pair with a single sound plays it day and night: at factor 0.2 with a day sound alone, the
    // day player becomes the active one.
    if (!active->HasName() && other->HasName())
        std::swap(active, other);
    active->SetTarget(m_volume);
    other->SetTarget(0);
    // Both players advance whichever is active, so the outgoing sound can finish its fade while
    // the other rises.
    m_night.Advance(dt);
    m_day.Advance(dt);
}

//----------------------------------------------------------------------------
// Shapes.

Vec3 MapAudioNearestPoint(const MapAudioShape& shape, const Vec3& p) {
    switch (shape.type) {
    case MAP_AUDIO_SPHERE_SOURCE:
    case MAP_AUDIO_SPHERE_OVERRIDE: {
        Vec3 d{p.x - shape.position.x, p.y - shape.position.y, p.z - shape.position.z};
        if (MathMagnitudeSq(d) < shape.radius * shape.radius)
            return p;
        // A point at the very centre gets this far when the radius is 0. It has no direction, so
        // the centre itself is returned.
        if (!MathNormalize(&d, 1e-6f))
            d = Vec3{0, 0, 0};
        return Vec3{shape.position.x + shape.radius * d.x, shape.position.y + shape.radius * d.y,
                    shape.position.z + shape.radius * d.z};
    }
    case MAP_AUDIO_CYLINDER_SOURCE:
    case MAP_AUDIO_CYLINDER_OVERRIDE: {
        // The position is the middle of the cylinder, with half the height above it and half
        // below.
        const float z = std::clamp(p.z, shape.position.z - shape.height / 2, shape.position.z + shape.height / 2);
        const float dx = p.x - shape.position.x, dy = p.y - shape.position.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len < shape.radius)
            return Vec3{p.x, p.y, z};
        const float f = len < 1e-6f ? 0 : shape.radius / len;
        return Vec3{shape.position.x + dx * f, shape.position.y + dy * f, z};
    }
    case MAP_AUDIO_POLYGON_SOURCE:
    case MAP_AUDIO_POLYGON_OVERRIDE: {
        const std::vector<Vec3>& pts = shape.points;
        if (pts.empty())
            return p;
        if (pts.size() == 1)
            return pts[0];
        Vec3 best = p;
        // A point inside the outline keeps its x and y. Outside, the nearest point on any edge is
        // taken; the modulo adds the edge from the last corner back to the first, and squared
        // distances are enough for comparing.
        if (PolygonContainsPoint(p, pts.data(), static_cast<uint32_t>(pts.size())) == 0) {
            float bestDist = -1;
            for (size_t i = 0; i < pts.size(); ++i) {
                const Vec3 c = ClosestOnSegment2d(pts[i], pts[(i + 1) % pts.size()], p);
                const float d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
                if (bestDist < 0 || d < bestDist)
                    bestDist = d, best = c;
            }
        }
        // The volume reaches from the first corner towards negative z: with that corner at 0 and a
        // height of 50, z is held between -50 and 0. The clamp requires a height that is not
        // negative.
        best.z = std::clamp(p.z, pts[0].z - shape.height, pts[0].z);
        return best;
    }
    default:
        return shape.position;
    }
}

void MapAudioBounds(const MapAudioShape& shape, Vec3* mins, Vec3* maxs) {
    // The half extents of 0.5 stay in force for a point source, which gets a box of size 1.
    Vec3 c = shape.position, h{0.5f, 0.5f, 0.5f};
    switch (shape.type) {
    case MAP_AUDIO_SPHERE_SOURCE:
    case MAP_AUDIO_SPHERE_OVERRIDE:
        h = Vec3{shape.radius, shape.radius, shape.radius};
        break;
    case MAP_AUDIO_CYLINDER_SOURCE:
    case MAP_AUDIO_CYLINDER_OVERRIDE:
        h = Vec3{shape.radius, shape.radius, shape.height / 2};
        break;
    case MAP_AUDIO_POLYGON_SOURCE:
    case MAP_AUDIO_POLYGON_OVERRIDE: {
        c = Vec3{0, 0, 0};
        for (const Vec3& q : shape.points)
            c = Vec3{c.x + q.x, c.y + q.y, c.z + q.z};
        if (!shape.points.empty()) {
            const float f = 1.0f / static_cast<float>(shape.points.size());
            c = Vec3{c.x * f, c.y * f, c.z * f};
        }
        // The polygon gets a cube around the mean of its corners, with the farthest corner's
        // distance as half extent, or half the height if that is larger. Corners (0, 0), (100, 0)
        // and (100, 100) with height 50 give about 74.5.
        float m = shape.height / 2;
        for (const Vec3& q : shape.points)
            m = std::max(m, Distance(q, c));
        h = Vec3{m, m, m};
        break;
    }
    default:
        break;
    }
    *mins = Vec3{c.x - h.x, c.y - h.y, c.z - h.z};
    *maxs = Vec3{c.x + h.x, c.y + h.y, c.z + h.z};
}

float MapAudioOverrideWeight(const MapAudioShape& shape, float fadeBand, const Vec3& p) {
    if (shape.type == MAP_AUDIO_SPHERE_OVERRIDE || shape.type == MAP_AUDIO_SPHERE_SOURCE) {
        const float d = Distance(p, shape.position);
        if (d < shape.radius)
            return 1;
        return d < shape.radius + fadeBand ? 1 - (d - shape.radius) / fadeBand : 0;
    }
    // Inside the shape the nearest point is p itself, so the distance is 0 and the weight 1. At 10
    // outside with a fade band of 40 the weight is 0.75.
    const float d = Distance(p, MapAudioNearestPoint(shape, p));
    return d < fadeBand ? 1 - d / fadeBand : 0;
}

//----------------------------------------------------------------------------
// Override resolution.

float MapAudioResolveOverrides(const std::vector<MapAudioOverride>& weights, bool inArea) {
    // Starts at the lowest value, so that negative priorities work too. An empty list leaves all
    // sums at 0 and the function returns 1, the full bed.
    int32_t maxPriority = INT32_MIN;
    for (const MapAudioOverride& e : weights)
        maxPriority = std::max(maxPriority, e.priority);
    float a = 1;
    if (inArea) {
        float sum = 0;
        uint32_t count = 0;
        for (const MapAudioOverride& e : weights) {
            if (e.hasInterior && e.priority == maxPriority)
                sum += e.exteriorVolume, ++count;
        }
        // A plain average, without the weights: exterior volumes 0.4 and 0.8 at the top priority
        // give 0.6.
        if (count)
            a = sum / static_cast<float>(count);
    }
    float ambient = 0, interior = 0;
    for (const MapAudioOverride& e : weights) {
        const float c = e.priority == maxPriority ? 1.0f : 0.0f;
        ambient += e.hasAmbient ? c * e.weight : 0;
        interior += e.hasInterior ? c * e.weight : 0;
    }
    // Sums above 1 are shared out: weights 1 and 0.5 give 0.67 and 0.33. A sum up to 1 is its own
    // scale, so a lone weight ends up squared, and 0.5 becomes 0.25.
    auto scale = [](float x) { return x > 1 ? 1 / x : x; };
    const float sInterior = scale(inArea ? interior : 0);
    const float sAmbient = scale(ambient * a);
    // Regions of lower priority are written as well, with 0, or they would keep the volumes of an
    // earlier frame.
    for (const MapAudioOverride& e : weights) {
        const float c = e.priority == maxPriority ? 1.0f : 0.0f;
        e.region->SetVolumeSlot((e.hasAmbient ? c * e.weight : 0) * sAmbient, 2);
        e.region->SetVolumeSlot((e.hasInterior ? c * e.weight : 0) * sInterior, 1);
    }
    return a * (1 - ambient);
}

//----------------------------------------------------------------------------
// Regions.

CMapAudioRegion* CMapAudioRegion::Create(uint64_t guid, const MapAudioShape& shape, float fadeBand,
                                         IMapAudioOverrideSink* sink) {
    if (shape.type >= MAP_AUDIO_REGION_TYPES) {
        LogPrintf(LOG_ERROR, "Map Audio Region: (%llu) has kind %u (No valid case for switch variable 'type')",
                  static_cast<unsigned long long>(guid), shape.type);
        return nullptr;
    }
    CMapAudioRegion* region = new CMapAudioRegion(guid, shape, fadeBand, sink);
    // Written as a negation so that a NaN is refused too. Sources may have a fade band of 0, since
    // their update does not compute a weight.
    if (region->IsOverride() && !(fadeBand > 0)) {
        LogPrintf(LOG_ERROR, "Map Audio Region: (%llu) has fade band %f (fadeband > 0)",
                  static_cast<unsigned long long>(guid), fadeBand);
        delete region;
        return nullptr;
    }
    // A point source is placed once, here; Update leaves its position alone and moves the sounds
    // of the other source shapes.
    if (shape.type == MAP_AUDIO_POINT_SOURCE) {
        region->m_pair.SetPosition(shape.position);
        region->m_pair.SetOrientation(shape.orientation);
    }
    return region;
}

void CMapAudioRegion::SetSounds(const char16_t* day, const char16_t* night, const char16_t* interior) {
    // Overrides play without a position, as ambience around the listener. Sources play from a
    // place and ignore the interior sound.
    if (IsOverride()) {
        m_pair.SetSounds(day, night, false);
        m_interior.SetSound(interior, false);
    } else {
        m_pair.SetSounds(day, night, true);
    }
}

bool CMapAudioRegion::SetVolumeSlot(float value, uint32_t slot) {
    if (slot >= 3)
        return false;
    // Slot 0 is a source's volume, slot 1 the interior's and slot 2 the ambient pair's.
    m_volume[slot] = value;
    return true;
}

void CMapAudioRegion::Update(bool underwater, float dt, const Vec3& focus, float dayFactor) {
    const bool silent = (m_flags & MAP_AUDIO_FLAG_DISABLED) || (underwater && !(m_flags & MAP_AUDIO_FLAG_UNDERWATER));
    if (!IsOverride()) {
        m_volume[0] = 1;
        m_pair.SetVolume(silent ? 0 : m_volume[0]);
        if (m_shape.type != MAP_AUDIO_POINT_SOURCE)
            m_pair.SetPosition(MapAudioNearestPoint(m_shape, focus));
        m_pair.Advance(dt, dayFactor);
        return;
    }
    m_weight = MapAudioOverrideWeight(m_shape, m_fadeBand, focus);
    if (silent) {
        // A silent region does not report to the sink either, so it takes nothing from other
        // overrides or from the map-wide ambience.
        m_volume[1] = m_volume[2] = 0;
    } else if (m_overrideMode == 1) {
        // Weight 0 is not reported: the entry would still count for the highest priority and could
        // mute nearer regions of lower priority. The slots are left as they are here, because the
        // shares are known only when all overrides have reported.
        if (m_weight > 0 && m_sink)
            m_sink->AddOverride({this, m_weight, m_priority, m_exteriorVolume, m_pair.HasSound(), m_interior.HasName()});
        else
            m_volume[1] = m_volume[2] = 0;
    } else {
        // Such a region follows its own weight and is not reported to the sink, so it plays on top
        // of the others without lowering them.
        m_volume[1] = m_volume[2] = m_weight;
    }
    m_interior.SetTarget(m_volume[1]);
    m_interior.Advance(dt);
    m_pair.SetVolume(m_volume[2]);
    m_pair.Advance(dt, dayFactor);
}

}  // namespace NMap::MapAudio

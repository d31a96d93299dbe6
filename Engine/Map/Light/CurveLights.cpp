// Point and spot lights: a day and a night group blended by the time of day,
// with an intensity animated by a math curve, a wave and a gust, or by a
// random flicker.

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Light/LightLayouts.h"
#include "Engine/Map/Light/MapLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap::MapLightNs {

namespace {

constexpr float PI = 3.14159265f;
// The file's curve type holds one bit per curve index in its low 18 bits and the random flag in
// the bit above them. In memory these are split into curveIndex and curveFlags.
constexpr uint32_t CURVE_TYPE_MASK = 0x3FFFF;
constexpr uint32_t CURVE_TYPE_RANDOM = 0x40000;
constexpr uint32_t CURVE_FLAG_RANDOM = 0x2;
// Tested against m_flags, where the file's two lowest bits arrive unchanged.
constexpr uint32_t FLAG_STATIC = 0x2;
constexpr uint32_t SPOT_TEXTURE_CATEGORY = 81;
constexpr float MAX_FLICKER_STEP = 16.0f;

// The bytes are stored in reverse order: color[2] becomes x and color[0] becomes z, so {0, 51,
// 255} gives (1, 0.2, 0).
Vec3 ColorOf(const uint8_t color[3]) {
    return Vec3{color[2] / 255.0f, color[1] / 255.0f, color[0] / 255.0f};
}
// c is not clamped, so a value outside 0 to 1 extrapolates past the ends.
float Lerp(float a, float b, float c) {
    return a + (b - a) * c;
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float c) {
    return Vec3{Lerp(a.x, b.x, c), Lerp(a.y, b.y, c), Lerp(a.z, b.z, c)};
}
Vec3 BlendColor(const uint8_t a[3], const uint8_t b[3], float c) {
    return Lerp(ColorOf(a), ColorOf(b), c);
}

// The sine and the cosine product each stay within -1 to 1, so the result lies between 1/6 and 5/6
// and a gust never changes sign.
float GustShape(float x) {
    return (std::sin(1 - x) + std::cos(x) * std::cos(1.357f * x + 1.8f) + 3) / 6;
}
// The derivative of GustShape, where 1.357 * 0.73692 is 1, the factor of the sine term. Curve
// steers its speed by it, so a change to either function needs the same change in the other.
float GustSlope(float x) {
    return -(std::sin(x) * std::cos(1.357f * x + 1.8f) +
             1.357f * (0.73692f * std::cos(x - 1) + std::cos(x) * std::sin(1.357f * x + 1.8f))) /
           6;
}

// The chunk's flag bits 4 and 5 as the light's bits 3 and 2.
uint32_t FlagsFromFile(uint32_t flags) {
    // File flags 0x31 become 1 | 8 | 4 = 0xD. The file's bits 2 and 3 are dropped on purpose of
    // the mapping, because in memory those places hold bits 5 and 4.
    return (flags & 3) | ((flags & 0x10) ? 8 : 0) | ((flags & 0x20) ? 4 : 0);
}
// The inverse of FlagsFromFile plus the bit for the kind of light, 4 for point and 8 for spot.
// Flags 0xD of a point light give 0x35, which loads as 0xD again.
uint32_t FlagsToFile(uint32_t flags, uint32_t kindBit) {
    return (flags & 3) | ((flags & 4) ? 0x20 : 0) | ((flags & 8) ? 0x10 : 0) | kindBit;
}

// The loaders copy exactly two light records and one curve out of the chunk, so other counts or a
// null array must be refused before those copies.
bool CheckGroup(uint64_t guid, uint32_t lightCount, bool hasLights, uint32_t curveCount, bool hasCurves) {
    if (lightCount != MAP_LIGHT_GROUPS || !hasLights) {
        LogPrintf(LOG_ERROR, "Map lights: light %016llx has %u light records, not 2 (light.lightCount == MAP_LIGHT_GROUPS)",
                  static_cast<unsigned long long>(guid), lightCount);
        return false;
    }
    if (curveCount != 1 || !hasCurves) {
        LogPrintf(LOG_ERROR, "Map lights: light %016llx has %u curves, not 1 (light.curveCount == 1)",
                  static_cast<unsigned long long>(guid), curveCount);
        return false;
    }
    return true;
}

}  // namespace

// The pooled copy of a name in a chunk, read byte-wise (chunk strings may sit
// at any address); null for none or an empty name.
const wchar* LightInternName(const wchar* name) {
    if (!name)
        return nullptr;
    constexpr uint32_t MAX_CHARS = 260;
    wchar buffer[MAX_CHARS];
    uint32_t n = 0;
    // Stops one short of the buffer to leave room for the terminator, so a longer name is cut to
    // 259 characters. Copying one character at a time also means nothing past the name's own
    // terminator is read.
    for (; n + 1 < MAX_CHARS; ++n) {
        memcpy(&buffer[n], name + n, sizeof(wchar));
        if (!buffer[n])
            break;
    }
    buffer[n] = 0;
    return buffer[0] ? FileTableIntern(buffer) : nullptr;
}

//----------------------------------------------------------------------------
// The base light's defaults.

void CBaseLight::GetCurve(MapLightCurveRecord* out) const {
    *out = {};
    // Curve divides by the phase and AnimatedIntensity multiplies by the amplitude, so 1 is the
    // neutral value for both where 0 would not be.
    out->phase = 1.0f;
    out->amplitude = 1.0f;
}
void CBaseLight::GetSpotGroup(MapLightSpotRecord* out, uint32_t) const {
    *out = {};
}
void CBaseLight::GetPortal(MapLightPortalRecord* out) const {
    *out = {};
}
void CBaseLight::GetVolume(MapLightVolumeRecord* out) const {
    *out = {};
}
// False tells the caller that this light has no such record; the output is left untouched. The
// other export defaults below work the same way.
bool CBaseLight::ExportCurve(MapLightCurveData*) const {
    return false;
}
bool CBaseLight::ExportGroup(MapLightData*, uint32_t) const {
    return false;
}
bool CBaseLight::ExportSpotGroup(MapSpotLightData*, uint32_t) const {
    return false;
}
bool CBaseLight::ExportPortal(MapPortalLightData*, TempHeap*) const {
    return false;
}

//----------------------------------------------------------------------------
// Curve lights.

CCurveLight::CCurveLight(CLightContext* context, uint64_t guid) : CBaseLight(context, guid) {
    NoiseInit(&m_flicker);
}

void CCurveLight::GetGroup(MapLightGroupRecord* out, uint32_t index) const {
    // The mask folds any index onto the two groups, 0 for day and 1 for night, so no index can
    // leave the array.
    const CurveLightGroup& g = m_groups[index & 1];
    *out = {GetType(), g.position, {g.color[0], g.color[1], g.color[2], g.color[3]}, g.intensity, g.nearDistance,
            g.farDistance};
}

void CCurveLight::GetCurve(MapLightCurveRecord* out) const {
    *out = {m_curve.gust,     m_curve.gustFreq, m_curve.noise, m_curve.phase,
            m_curve.offset,   m_curve.amplitude, {m_curve.extra[0], m_curve.extra[1], m_curve.extra[2]},
            m_curve.curveIndex, m_curve.curveFlags};
}

// A square around the day group's position: at (100, 200) with a far distance of 50 it spans 50 to
// 150 in x and 150 to 250 in y.
RectF CCurveLight::GetBounds2D() const {
    const CurveLightGroup& g = m_groups[0];
    return RectF{g.position.x - g.farDistance, g.position.y - g.farDistance, g.position.x + g.farDistance,
                 g.position.y + g.farDistance};
}

// Changes the stored group and not the graphics light, which takes the new color at the next
// Update that blends. The fourth color byte is kept.
void CCurveLight::SetGroupColor(const uint8_t color[3], uint32_t index) {
    memcpy(m_groups[index & 1].color, color, 3);
}
void CCurveLight::SetGroupIntensity(float value, uint32_t index) {
    m_groups[index & 1].intensity = value;
}

// Puts back the colors and intensities that LoadRecord saved in the defaults; positions, distances
// and flags keep their present values.
void CCurveLight::RestoreDefaults(const MapLightDefaults& record) {
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        memcpy(m_groups[i].color, record.color[i], 3);
        m_groups[i].intensity = record.intensity[i];
    }
}

void CCurveLight::SetCurve(const MapLightCurveRecord& record) {
    // Checked before any field is written, so a refused record leaves the old curve whole. The
    // index later serves as a shift count in ExportCurve and selects the curve in MathCurve.
    if (record.curveIndex >= MATH_CURVE_COUNT) {
        LogPrintf(LOG_ERROR, "Map lights: curve %u does not exist (curve.curve < MATH_CURVES)", record.curveIndex);
        return;
    }
    m_curve.gust = record.gust;
    m_curve.gustFreq = record.gustFreq;
    m_curve.noise = record.noise;
    m_curve.phase = record.phase;
    m_curve.offset = record.offset;
    m_curve.amplitude = record.amplitude;
    memcpy(m_curve.extra, record.extra, sizeof(m_curve.extra));
    m_curve.curveIndex = record.curveIndex;
    m_curve.curveFlags = record.curveFlags;
}

bool CCurveLight::ExportCurve(MapLightCurveData* out) const {
    out->gust = m_curve.gust;
    out->gustFreq = m_curve.gustFreq;
    out->noise = m_curve.noise;
    out->phase = m_curve.phase;
    out->offset = m_curve.offset;
    out->amplitude = m_curve.amplitude;
    // Curve 3 with the random flag gives 0x8 | 0x40000 = 0x40008, which LoadCurve turns back into
    // index 3 and the flag.
    out->curveType = (1u << m_curve.curveIndex) | ((m_curve.curveFlags & CURVE_FLAG_RANDOM) ? CURVE_TYPE_RANDOM : 0);
    return true;
}

bool CCurveLight::LoadCurve(const MapLightCurveData& curve) {
    const uint32_t bits = curve.curveType & CURVE_TYPE_MASK;
    // The highest set bit chooses the curve: 0x8 has 28 leading zeros, so the index is 31 - 28 =
    // 3. Zero is handled apart because __builtin_clz has no defined result for it.
    m_curve.curveIndex = bits ? 31 - static_cast<uint32_t>(__builtin_clz(bits)) : 0;
    m_curve.gust = curve.gust;
    m_curve.gustFreq = curve.gustFreq;
    m_curve.noise = curve.noise;
    m_curve.phase = curve.phase;
    m_curve.offset = curve.offset;
    m_curve.amplitude = curve.amplitude;
    m_curve.curveFlags = (curve.curveType & CURVE_TYPE_RANDOM) ? CURVE_FLAG_RANDOM : 0;
    return true;
}

// Fills one group and saves its color and intensity for RestoreDefaults. The index is not masked
// here, so it must be 0 or 1. The position is left to the callers, which give both groups that of
// the first record.
void CCurveLight::LoadRecord(const MapLightData& record, uint32_t index, MapLightDefaults* defaults) {
    CurveLightGroup& g = m_groups[index];
    memcpy(g.color, record.color, 3);
    g.intensity = record.intensity;
    g.nearDistance = record.nearDistance;
    g.farDistance = record.farDistance;
    memcpy(defaults->color[index], record.color, 3);
    defaults->intensity[index] = record.intensity;
    // The flags belong to the whole light, so with the loaders' order those of the second record
    // remain.
    m_flags = FlagsFromFile(record.flags);
}

void CCurveLight::CopyGroup(const MapLightGroupRecord& record, uint32_t index) {
    index &= 1;
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        // Flag bit 0 makes one record serve day and night alike. Without it the other group is
        // skipped here and keeps its own color, intensity and distances.
        if (i != index && !(m_flags & 1))
            continue;
        CurveLightGroup& g = m_groups[i];
        g.type = GetType();
        g.position = record.position;
        memcpy(g.color, record.color, 4);
        g.intensity = record.intensity;
        g.nearDistance = record.nearDistance;
        g.farDistance = record.farDistance;
    }
    // Both groups share one position whatever the flag says, so blending between them does not
    // move the light after an edit.
    m_groups[index ^ 1].position = m_groups[index].position;
}

float CCurveLight::Curve(float t, float dt) {
    // A phase of 0 (or one that is not a number) has no cycle: the curve
    // stays at its start.
    float d = 0;
    if (m_curve.phase > 0 && std::isfinite(m_curve.phase) && std::isfinite(m_curve.offset + t)) {
        // The position within the cycle: with phase 4, offset 1 and time 9 the remainder is 2 and
        // d is 0.5. For a sum that is not negative, d stays from 0 up to 1.
        d = std::fmod(m_curve.offset + t, m_curve.phase) / m_curve.phase;
        if (!std::isfinite(d))
            d = 0;
    }
    const float base = MathCurve(m_curve.curveIndex, d);
    // The sine factor is zero at both ends of the cycle, so the wave adds no jump where d falls
    // back to 0.
    const float wave = 0.5f * m_curve.noise * std::sin(2 * PI * d) * std::cos(PI * d + 0.7f);
    // The gust position moves at a speed set by the slope there, and a falling slope counts half:
    // -0.2 gives 0.1. The floor of 0.01 keeps it moving through the flat peaks and dips, where a
    // speed of zero would hold it for good.
    float g = GustSlope(m_gustState);
    if (g < 0)
        g = -0.5f * g;
    g = std::max(g, 0.01f);
    m_gustState += m_curve.gustFreq * dt * g;
    return base + wave + m_curve.gust * GustShape(m_gustState);
}

float CCurveLight::AnimatedIntensity(float intensity, float dt, bool allowStatic) {
    // Returns before the noise or the gust state is touched, so a static light does not animate.
    // Point lights pass true for allowStatic and spot lights false, so the flag has no effect on a
    // spot light's animation.
    if (allowStatic && (m_flags & FLAG_STATIC))
        return intensity + 1;
    if (m_curve.curveFlags & CURVE_FLAG_RANDOM) {
        // In random mode the curve's fields change their role: the phase is the noise frequency
        // and the gust is the speed at which the noise advances.
        NoiseSetFrequency(&m_flicker, std::clamp(m_curve.phase, 0.0001f, 1.0f));
        // The noise walks its segments one by one: a flicker faster than a
        // few dozen segments a frame is not visible, and an amount that is
        // huge or infinite would never finish.
        NoiseAdvance(&m_flicker, std::min(m_curve.gust * dt, MAX_FLICKER_STEP));
        // The amplitude scales the noise alone here, but the whole sum in the curve case below.
        // With intensity 2, amplitude 0.5 and an animated value of 1, this gives 2.5 and the curve
        // case 1.5.
        return intensity + NoiseGetValue(&m_flicker) * m_curve.amplitude;
    }
    return (intensity + Curve(LightClockGet(), dt)) * m_curve.amplitude;
}

template <typename LIGHT>
void CCurveLight::UpdateEnabled(LIGHT* light, float intensity) {
    // Takes the blended intensity before animation, so flicker does not switch the light. An
    // intensity of -1 counts as dark, and SetEnabled is called when the value reaches or leaves
    // it: going from 0 to -1 disables, going on to -0.5 enables again.
    if (intensity == m_lastIntensity)
        return;
    const float a = std::fabs(intensity + 1);
    const float b = std::fabs(m_lastIntensity + 1);
    if (a < 0.0001f && b > 0.0001f)
        light->SetEnabled(0);
    else if (a > 0.0001f && b < 0.0001f)
        light->SetEnabled(1);
    m_lastIntensity = intensity;
}

//----------------------------------------------------------------------------
// Point lights.

bool CPointLight::Load(const MapPointGroupData& group, MapLightDefaults* defaults) {
    m_broadId = group.broadId;
    if (!CheckGroup(m_guid, group.lights.count, group.lights.data, group.curves.count, group.curves.data))
        return false;
    MapLightData records[MAP_LIGHT_GROUPS];
    // Copied out whole because chunk records may sit at any address; CheckGroup has just confirmed
    // that two are there.
    memcpy(records, group.lights.data, sizeof(records));
    MapLightCurveData curve;
    memcpy(&curve, group.curves.data, sizeof(curve));
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        m_groups[i].type = MAP_LIGHT_POINT;
        m_groups[i].position = records[0].position;
        LoadRecord(records[i], i, defaults);
    }
    LoadCurve(curve);
    EnsureGrLight();
    // The graphics light may be absent, and the load still succeeds with the groups filled. Where
    // it exists it shows the day group until Update first blends.
    if (m_grLight) {
        const CurveLightGroup& g = m_groups[0];
        m_grLight->SetColor(ColorOf(g.color), g.intensity);
        m_grLight->SetPosition(g.position);
        m_grLight->SetRange(g.nearDistance, g.farDistance);
        m_grLight->SetLightFlags(LightGrFlags(m_flags));
    }
    return true;
}

void CPointLight::Update(const Vec3&, float dt, float time) {
    // With no time passed the light keeps its last state, so edits to the stored groups wait for a
    // step that is not zero.
    if (dt == 0 || !m_grLight)
        return;
    // A time of 1 is full day and 0 full night. At 0.25 c is 0.75, so intensities of 2 by day and
    // 4 by night blend to 3.5.
    const float c = 1 - time;
    const CurveLightGroup& day = m_groups[0];
    const CurveLightGroup& night = m_groups[1];
    const Vec3 color = BlendColor(day.color, night.color, c);
    const float nearDistance = Lerp(day.nearDistance, night.nearDistance, c);
    const float farDistance = Lerp(day.farDistance, night.farDistance, c);
    const Vec3 position = Lerp(day.position, night.position, c);
    const float intensity = Lerp(day.intensity, night.intensity, c);
    m_grLight->SetColor(color, AnimatedIntensity(intensity, dt, true));
    m_grLight->SetPosition(position);
    m_grLight->SetRange(nearDistance, farDistance);
    UpdateEnabled(m_grLight, intensity);
}

void CPointLight::SetGroup(const MapLightGroupRecord& record, uint32_t index) {
    CopyGroup(record, index);
    // Runs after CopyGroup, so the context sees the bounds of the new position and distance.
    m_context->Reregister(this);
    EnsureGrLight();
    if (!m_grLight)
        return;
    // The edited group is shown at once and unblended; the next Update with a step replaces it by
    // the day and night mix.
    m_grLight->SetColor(ColorOf(record.color), record.intensity);
    m_grLight->SetPosition(record.position);
    m_grLight->SetRange(record.nearDistance, record.farDistance);
    m_grLight->SetLightFlags(LightGrFlags(m_flags));
}

bool CPointLight::ExportGroup(MapLightData* out, uint32_t index) const {
    const CurveLightGroup& g = m_groups[index & 1];
    out->position = g.position;
    memcpy(out->color, g.color, 3);
    out->intensity = g.intensity;
    out->nearDistance = g.nearDistance;
    // The far distance is written at least 12 beyond the near one: near 10 and far 15 are saved as
    // 10 and 22.
    out->farDistance = std::max(g.farDistance, g.nearDistance + 12);
    out->flags = FlagsToFile(m_flags, 4);
    return true;
}

//----------------------------------------------------------------------------
// Spot lights.

void CSpotLight::SetTexture(const wchar* name) {
    // Names are compared by pointer, not by text, which relies on their being pooled. Without a
    // graphics light the current name is left alone, so a later call can still set the texture.
    if (!m_grLight || name == m_currentTexture)
        return;
    if (name) {
        CRefObject* texture = LightGraphicsGet()->LoadTexture(name, 0, SPOT_TEXTURE_CATEGORY);
        m_grLight->SetProjection(texture);
        // Gives up the reference taken by LoadTexture, after SetProjection has been handed the
        // texture.
        if (texture)
            texture->Release();
    } else {
        m_grLight->SetProjection(nullptr);
    }
    // Stored even when the load gave no texture, so Update does not try the same name again every
    // frame.
    m_currentTexture = name;
}

bool CSpotLight::Load(const MapSpotGroupData& group, MapLightDefaults* defaults) {
    m_broadId = group.broadId;
    if (!CheckGroup(m_guid, group.lights.count, group.lights.data, group.curves.count, group.curves.data))
        return false;
    MapSpotLightData records[MAP_LIGHT_GROUPS];
    memcpy(records, group.lights.data, sizeof(records));
    MapLightCurveData curve;
    memcpy(&curve, group.curves.data, sizeof(curve));
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        m_groups[i].type = MAP_LIGHT_SPOT;
        m_groups[i].position = records[0].light.position;
        LoadRecord(records[i].light, i, defaults);
        m_spot[i].direction = records[i].direction;
        m_spot[i].innerAngle = records[i].innerAngle;
        m_spot[i].outerAngle = records[i].outerAngle;
        // Keeps the pooled name instead of a pointer into the chunk, as SetTexture compares
        // pointers.
        m_spot[i].textureName = LightInternName(records[i].textureName);
    }
    LoadCurve(curve);
    EnsureGrLight();
    if (m_grLight) {
        const CurveLightGroup& g = m_groups[0];
        m_grLight->SetColor(ColorOf(g.color), g.intensity);
        m_grLight->SetPosition(g.position);
        m_grLight->SetCone(m_spot[0].innerAngle, m_spot[0].outerAngle, g.nearDistance, g.farDistance);
        // The replacement is written to the stored group, so later blends and exports use it as
        // well.
        if (!MathIsUnitVector(m_spot[0].direction))
            m_spot[0].direction = Vec3{1, 0, 0};
        m_grLight->SetDirection(m_spot[0].direction);
        SetTexture(m_spot[0].textureName);
        m_grLight->SetLightFlags(LightGrFlags(m_flags));
    }
    return true;
}

void CSpotLight::GetSpotGroup(MapLightSpotRecord* out, uint32_t index) const {
    const SpotLightGroup& s = m_spot[index & 1];
    *out = {s.direction, s.innerAngle, s.outerAngle, s.textureName};
}

void CSpotLight::Update(const Vec3&, float dt, float time) {
    if (dt == 0 || !m_grLight)
        return;
    const float c = 1 - time;
    const CurveLightGroup& day = m_groups[0];
    const CurveLightGroup& night = m_groups[1];
    const float intensity = Lerp(day.intensity, night.intensity, c);
    m_grLight->SetColor(BlendColor(day.color, night.color, c), AnimatedIntensity(intensity, dt, false));
    Vec3 direction = Lerp(m_spot[0].direction, m_spot[1].direction, c);
    // Opposite directions cancel halfway: (1, 0, 0) and (-1, 0, 0) at c = 0.5 leave no length to
    // normalize, and the light then gets the zero vector.
    if (!MathNormalize(&direction, 1e-6f))
        direction = Vec3{0, 0, 0};
    m_grLight->SetDirection(direction);
    m_grLight->SetPosition(Lerp(day.position, night.position, c));
    m_grLight->SetCone(Lerp(m_spot[0].innerAngle, m_spot[1].innerAngle, c),
                       Lerp(m_spot[0].outerAngle, m_spot[1].outerAngle, c),
                       Lerp(day.nearDistance, night.nearDistance, c), Lerp(day.farDistance, night.farDistance, c));
    // Textures are not blended but switched at the middle; a time of exactly 0.5 already shows the
    // day texture.
    SetTexture(time < 0.5f ? m_spot[1].textureName : m_spot[0].textureName);
    UpdateEnabled(m_grLight, intensity);
}

void CSpotLight::SetGroup(const MapLightGroupRecord& record, uint32_t index) {
    CopyGroup(record, index);
    m_context->Reregister(this);
    EnsureGrLight();
    if (!m_grLight)
        return;
    // The group record has no cone angles or texture, so they come from m_spot, which must be up
    // to date before this call.
    const SpotLightGroup& s = m_spot[index & 1];
    m_grLight->SetColor(ColorOf(record.color), record.intensity);
    m_grLight->SetPosition(record.position);
    m_grLight->SetCone(s.innerAngle, s.outerAngle, record.nearDistance, record.farDistance);
    SetTexture(s.textureName);
    m_grLight->SetLightFlags(LightGrFlags(m_flags));
}

void CSpotLight::SetSpotGroup(const MapLightSpotRecord& record, uint32_t index) {
    index &= 1;
    const wchar* name = record.textureName && record.textureName[0] ? FileTableIntern(record.textureName) : nullptr;
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i) {
        if (i != index && !(m_flags & 1))
            continue;
        m_spot[i] = {record.direction, record.innerAngle, record.outerAngle, name};
    }
    // Sends the stored group through SetGroup to reregister the light and create the graphics
    // light if needed. This has to follow the loop above, because SetGroup reads the new angles
    // and texture from m_spot.
    MapLightGroupRecord group;
    GetGroup(&group, index);
    SetGroup(group, index);
    if (!m_grLight)
        return;
    m_grLight->SetCone(record.innerAngle, record.outerAngle, m_groups[index].nearDistance,
                       m_groups[index].farDistance);
    // SetGroup does not send a direction, so the edited one reaches the graphics light here.
    m_grLight->SetDirection(record.direction);
    SetTexture(m_spot[index].textureName);
}

bool CSpotLight::ExportSpotGroup(MapSpotLightData* out, uint32_t index) const {
    index &= 1;
    const CurveLightGroup& g = m_groups[index];
    out->light.position = g.position;
    memcpy(out->light.color, g.color, 3);
    out->light.intensity = g.intensity;
    out->light.nearDistance = g.nearDistance;
    out->light.farDistance = g.farDistance;
    out->light.flags = FlagsToFile(m_flags, 8);
    out->direction = m_spot[index].direction;
    out->innerAngle = m_spot[index].innerAngle;
    out->outerAngle = m_spot[index].outerAngle;
    // Hands out the pooled pointer itself, not a copy of the text.
    out->textureName = m_spot[index].textureName;
    return true;
}

}  // namespace NMap::MapLightNs

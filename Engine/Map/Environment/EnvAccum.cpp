/*
 * Blends environment records by weight. A record is laid out as a flat float array, multiplied by
 * its weight and added to a running sum; resolving divides that sum by the summed weight and
 * writes the result back into a record. The helpers at the top decide which slot a member takes,
 * so flattening and writing back must agree on the offsets. Contributors are accumulated first and
 * resolved last. ResolveWithFill adds the fill as one more contributor, which changes the
 * accumulator, so a new blend starts with Reset.
 */
#include "Engine/Map/Environment/EnvAccum.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"

#include <cstring>

namespace NMap::IEnv {

namespace {

// Blending bytes / 255 can land a rounding step above 1.
constexpr float COLOR_SLACK = 1.0001f;
// Topping a sum of weights up to 1 can land a rounding step below it.
constexpr float WEIGHT_FULL = 1.0f - 1e-5f;

// Clamps to 0..1 ahead of the byte conversions: 1.00005 passes the check and becomes 1, and a
// negative value becomes 0 instead of reaching an unsigned conversion.
float ColorChannel(float value) {
    ASSERTMSG(value <= COLOR_SLACK, "color <= 1.0f");
    return value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
}

// The size check proves only that the record is as long as N floats. A four-byte member of another
// type would pass it and be averaged as if its bits were a float.
template <typename R, uint32_t N>
void ToFloats(const R& record, float (&out)[N]) {
    static_assert(sizeof(R) == N * sizeof(float));
    memcpy(out, &record, sizeof(out));
}

template <typename R, uint32_t N>
void FromFloats(const float (&in)[N], R* record) {
    static_assert(sizeof(R) == N * sizeof(float));
    memcpy(static_cast<void*>(record), in, sizeof(in));
}

// Slots 0 to 31 hold the colours, 32 to 39 the intensities, 40 to 47 the azimuths, 48 to 55 the
// elevations and 56 the shadow influence.
void LightingFloats(const MapEnvLighting& r, float out[57]) {
    memcpy(out, r.colors, sizeof(r.colors));
    memcpy(out + 32, r.intensities, sizeof(r.intensities));
    memcpy(out + 40, r.azimuths, sizeof(r.azimuths));
    memcpy(out + 48, r.elevations, sizeof(r.elevations));
    out[56] = r.shadowInfluence;
}

// Must mirror the offsets of LightingFloats. Members outside the 57 floats keep what the caller
// had in them.
void LightingFromFloats(const float in[57], MapEnvLighting* r) {
    memcpy(r->colors, in, sizeof(r->colors));
    memcpy(r->intensities, in + 32, sizeof(r->intensities));
    memcpy(r->azimuths, in + 40, sizeof(r->azimuths));
    memcpy(r->elevations, in + 48, sizeof(r->elevations));
    r->shadowInfluence = in[56];
}

// The range takes slots 0 and 1, the distances 2 to 7, then come four floats per ring colour: ring
// 2 has its light colour at 16 and its shadow colour at 40.
void RingsFloats(const MapEnvColoredLightRings& r, float out[56]) {
    memcpy(out, r.range, sizeof(r.range));
    memcpy(out + 2, r.distances, sizeof(r.distances));
    for (uint32_t i = 0; i < MAP_ENV_RINGS; ++i) {
        EnvUnpackColor4(r.lightColors[i], out + 8 + 4 * i);
        EnvUnpackColor4(r.shadowColors[i], out + 32 + 4 * i);
    }
}

void WaterFloats(const MapEnvWater& r, float out[34]) {
    // One copy spans nine members from bumpAmount on and the next four from surfaceFresnel on, so
    // these runs must stay adjacent and in the same order in MapEnvWater.
    memcpy(out, &r.bumpAmount, 9 * sizeof(float));
    memcpy(out + 9, &r.surfaceFresnel, 4 * sizeof(float));
    EnvUnpackColor4(r.surfaceDeepColor, out + 13);
    EnvUnpackColor4(r.surfaceShallowColor, out + 17);
    EnvUnpackColor4(r.patternColor, out + 21);
    EnvUnpackColor4(r.foamColor0, out + 25);
    EnvUnpackColor4(r.foamColor1, out + 29);
    out[33] = r.distortAmount;
}

// These nine values are taken whole from one contributor, not averaged. Resolve splits them at
// slot 5 again.
void WaterPicked(const MapEnvWater& r, float out[9]) {
    memcpy(out, &r.animAmplitude, 5 * sizeof(float));
    memcpy(out + 5, &r.patternAngle, 4 * sizeof(float));
}

}  // namespace

// Bytes 0, 51, 255, 255 become 1, 0.2, 0, 1.
void EnvUnpackColor4(const uint8_t bytes[4], float out[4]) {
    out[0] = bytes[2] / 255.0f;
    out[1] = bytes[1] / 255.0f;
    out[2] = bytes[0] / 255.0f;
    out[3] = bytes[3] / 255.0f;
}

// Swaps the order back, so color[2] lands in out[0]. A channel of 0.25 gives 63.75 and is stored
// as 64.
void EnvPackColorRound3(const float color[3], uint8_t out[3]) {
    out[0] = static_cast<uint8_t>(MathRoundToUnsigned(ColorChannel(color[2]) * 255.0f));
    out[1] = static_cast<uint8_t>(MathRoundToUnsigned(ColorChannel(color[1]) * 255.0f));
    out[2] = static_cast<uint8_t>(MathRoundToUnsigned(ColorChannel(color[0]) * 255.0f));
}

void EnvPackColorRound4(const float color[4], uint8_t out[4]) {
    EnvPackColorRound3(color, out);
    out[3] = static_cast<uint8_t>(MathRoundToUnsigned(ColorChannel(color[3]) * 255.0f));
}

// Truncates where the rounding variant goes to the nearest byte: 0.25 gives 63.75 and is stored as
// 63.
void EnvPackColorFloor4(const float color[4], uint8_t out[4]) {
    out[0] = static_cast<uint8_t>(MathFloorToUnsigned(ColorChannel(color[2]) * 255.0f));
    out[1] = static_cast<uint8_t>(MathFloorToUnsigned(ColorChannel(color[1]) * 255.0f));
    out[2] = static_cast<uint8_t>(MathFloorToUnsigned(ColorChannel(color[0]) * 255.0f));
    out[3] = static_cast<uint8_t>(MathFloorToUnsigned(ColorChannel(color[3]) * 255.0f));
}

//----------------------------------------------------------------------------

void CEnvEffectAccum::Accumulate(const MapEnvEffect& record, float modifier, float weight) {
    float f[25];
    ToFloats(record, f);
    m_sum.Add(f, weight);
    m_modifier += weight * modifier;
    m_totalWeight += weight;
}

void CEnvEffectAccum::Resolve(MapEnvEffect* out, float* modifier) const {
    // The summed weight may exceed 1, since the division normalises it: 10 at weight 1 and 4 at
    // weight 0.5 give 12 / 1.5 = 8.
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    float f[25];
    m_sum.Mean(f, m_totalWeight);
    FromFloats(f, out);
    *modifier = m_modifier / m_totalWeight;
}

void CEnvEffectAccum::ResolveWithFill(const MapEnvEffect& fill, MapEnvEffect* out, float* modifier) {
    // The fill takes only the missing weight and counts with a modifier of 1. A value of 8 at
    // weight 0.75 with a fill of 4 gives 6 + 1 = 7. At a summed weight of 1 or more the fill is
    // ignored; with no contributors it is the whole result.
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f, 1.0f - m_totalWeight);
    Resolve(out, modifier);
}

//----------------------------------------------------------------------------

void CEnvHazeAccum::Accumulate(const MapEnvHaze& record, float modifier, const float ranges[4], float weight) {
    float f[19];
    ToFloats(record, f);
    m_sum.Add(f, weight);
    // The ranges share the record's weight, so they are divided by the same total on resolve.
    m_ranges.Add(ranges, weight);
    m_modifier += weight * modifier;
    m_totalWeight += weight;
}

void CEnvHazeAccum::Resolve(MapEnvHaze* out, float* modifier, float ranges[4]) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    float f[19];
    m_sum.Mean(f, m_totalWeight);
    FromFloats(f, out);
    m_ranges.Mean(ranges, m_totalWeight);
    *modifier = m_modifier / m_totalWeight;
}

void CEnvHazeAccum::ResolveWithFill(const MapEnvHaze& fill, const float fillRanges[4], MapEnvHaze* out,
                                    float* modifier, float ranges[4]) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f, fillRanges, 1.0f - m_totalWeight);
    Resolve(out, modifier, ranges);
}

//----------------------------------------------------------------------------

void CEnvLightingAccum::Accumulate(const MapEnvLighting& record, float modifier, float weight) {
    float f[57];
    LightingFloats(record, f);
    m_sum.Add(f, weight);
    m_modifier += weight * modifier;
    m_totalWeight += weight;
}

void CEnvLightingAccum::Resolve(MapEnvLighting* out, float* modifier) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    float f[57];
    m_sum.Mean(f, m_totalWeight);
    LightingFromFloats(f, out);
    *modifier = m_modifier / m_totalWeight;
}

void CEnvLightingAccum::ResolveWithFill(const MapEnvLighting& fill, MapEnvLighting* out, float* modifier) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f, 1.0f - m_totalWeight);
    Resolve(out, modifier);
}

//----------------------------------------------------------------------------

void CEnvLightingCharAccum::Accumulate(const MapEnvLightingChar& record, float weight) {
    // Counted before the enabled test, so a disabled contributor pulls the mean towards zero:
    // saturation 0.8 at weight 0.5 beside a disabled record at 0.5 resolves to 0.4.
    m_totalWeight += weight;
    if (!record.enabled)
        return;
    // Reads five consecutive floats starting at saturation; Resolve writes the same run.
    m_sum.Add(&record.saturation, weight);
    m_enabled = 1;
}

void CEnvLightingCharAccum::Resolve(MapEnvLightingChar* out) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    // One enabled contributor is enough to set this. When all were disabled it is 0 and the five
    // values are 0 too.
    out->enabled = m_enabled;
    m_sum.Mean(&out->saturation, m_totalWeight);
}

void CEnvLightingCharAccum::ResolveWithFill(const MapEnvLightingChar& fill, MapEnvLightingChar* out) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f - m_totalWeight);
    Resolve(out);
}

//----------------------------------------------------------------------------

void CEnvRingsAccum::Accumulate(const MapEnvColoredLightRings& record, float modifier, float weight) {
    float f[56];
    RingsFloats(record, f);
    m_sum.Add(f, weight);
    m_modifier += weight * modifier;
    m_totalWeight += weight;
}

void CEnvRingsAccum::ResolveWithFill(const MapEnvColoredLightRings& fill, MapEnvColoredLightRings* out,
                                     float* modifier) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f, 1.0f - m_totalWeight);
    // The mean is taken here directly, as this accumulator has no separate Resolve; the top-up
    // above keeps the divisor from being zero when nothing was accumulated.
    float f[56];
    m_sum.Mean(f, m_totalWeight);
    memcpy(out->range, f, sizeof(out->range));
    memcpy(out->distances, f + 2, sizeof(out->distances));
    for (uint32_t i = 0; i < MAP_ENV_RINGS; ++i) {
        EnvPackColorFloor4(f + 8 + 4 * i, out->lightColors[i]);
        EnvPackColorFloor4(f + 32 + 4 * i, out->shadowColors[i]);
    }
    *modifier = m_modifier / m_totalWeight;
}

//----------------------------------------------------------------------------

void CEnvWindAccum::Accumulate(const MapEnvWind& record, float weight) {
    float f[7];
    ToFloats(record, f);
    m_sum.Add(f, weight);
    m_totalWeight += weight;
}

void CEnvWindAccum::Resolve(MapEnvWind* out) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    float f[7];
    m_sum.Mean(f, m_totalWeight);
    FromFloats(f, out);
}

void CEnvWindAccum::ResolveWithFill(const MapEnvWind& fill, MapEnvWind* out) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f - m_totalWeight);
    Resolve(out);
}

//----------------------------------------------------------------------------

void CEnvSkyAccum::Accumulate(const MapEnvSky& record, float presence, float weight) {
    // The sum works straight on the record's floats through the SkyFloats pointer, with no local
    // copy; Resolve writes the mean the same way.
    m_sum.Add(SkyFloats(&record), weight);
    m_presence += weight * presence;
    m_totalWeight += weight;
}

void CEnvSkyAccum::Resolve(MapEnvSky* out, float* presence) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    m_sum.Mean(SkyFloats(out), m_totalWeight);
    *presence = m_presence / m_totalWeight;
}

// The caller chooses the fill's presence, unlike the fixed modifier of 1 elsewhere: presence 1 at
// weight 0.6 with a fill presence of 0 resolves to 0.6.
void CEnvSkyAccum::ResolveWithFill(const MapEnvSky& fill, float fillPresence, MapEnvSky* out, float* presence) {
    if (m_totalWeight < 1.0f)
        Accumulate(fill, fillPresence, 1.0f - m_totalWeight);
    Resolve(out, presence);
}

//----------------------------------------------------------------------------

void CEnvWaterAccum::Reset() {
    // Cleared member by member because the constructor calls Reset: assigning a fresh object here,
    // as the other accumulators do, would construct one and recurse without end.
    m_totalWeight = 0;
    m_sum = {};
    for (uint32_t i = 0; i < PICKED; ++i)
        m_picked[i] = m_pickedWeight[i] = 0;
    m_flags = 0;
    m_flagsWeight = 0;
    m_material.Clear();
    m_materialWeight = 0;
}

void CEnvWaterAccum::Accumulate(const MapEnvWater& record, float weight) {
    float f[34];
    WaterFloats(record, f);
    m_sum.Add(f, weight);
    m_totalWeight += weight;
    float picked[PICKED];
    WaterPicked(record, picked);
    for (uint32_t i = 0; i < PICKED; ++i) {
        // Strictly greater, so with weights 0.4, 0.6, 0.6 the second contributor is kept. The
        // stored weights start at 0, so a contributor of weight 0 is never picked.
        if (weight > m_pickedWeight[i]) {
            m_picked[i] = picked[i];
            m_pickedWeight[i] = weight;
        }
    }
    if (weight > m_flagsWeight) {
        m_flags = record.flags;
        m_flagsWeight = weight;
    }
    // Follows the same rule with the same weight as the flags and the picked floats, so all of
    // them come from one contributor.
    if (weight > m_materialWeight) {
        m_material.Assign(record.material);
        m_materialWeight = weight;
    }
}

void CEnvWaterAccum::Resolve(MapEnvWater* out) const {
    ASSERTMSG(m_totalWeight >= WEIGHT_FULL, "m_totalWeight >= 1.0f");
    float f[34];
    m_sum.Mean(f, m_totalWeight);
    // The offsets repeat those of WaterFloats: 0 and 9 for the float runs, 13 to 32 for the five
    // colours, 33 for the distortion.
    memcpy(&out->bumpAmount, f, 9 * sizeof(float));
    memcpy(&out->surfaceFresnel, f + 9, 4 * sizeof(float));
    EnvPackColorRound4(f + 13, out->surfaceDeepColor);
    EnvPackColorRound4(f + 17, out->surfaceShallowColor);
    EnvPackColorRound4(f + 21, out->patternColor);
    EnvPackColorRound4(f + 25, out->foamColor0);
    EnvPackColorRound4(f + 29, out->foamColor1);
    out->distortAmount = f[33];
    memcpy(&out->animAmplitude, m_picked, 5 * sizeof(float));
    memcpy(&out->patternAngle, m_picked + 5, 4 * sizeof(float));
    out->flags = m_flags;
    out->material.Assign(m_material);
}

void CEnvWaterAccum::ResolveWithFill(const MapEnvWater& fill, MapEnvWater* out) {
    // The fill also competes for the picked values. After a single contributor of weight 0.3 it
    // enters with 0.7 and supplies the flags, the material and the nine picked floats.
    if (m_totalWeight < 1.0f)
        Accumulate(fill, 1.0f - m_totalWeight);
    Resolve(out);
}

}  // namespace NMap::IEnv

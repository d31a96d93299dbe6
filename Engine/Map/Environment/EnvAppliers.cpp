/*
 * Turns weighted environment records into the settings that post-processing, the device, the water
 * target and the models receive. Each applier goes through the same cycle every frame: Reset, one
 * AccumulateEnvironment for each contributing environment, then Apply, which gives the missing
 * weight to the global environment, resolves the blend and sends it. The resolved record stays in
 * the applier, so the effect and the haze can be switched off and on again without a new blend.
 * Water keeps the last material sent for each view as well, and wind carries its smoothed
 * direction and noise from frame to frame.
 */
#include "Engine/Map/Environment/EnvAppliers.h"

#include "Core/Basics/Math.h"
#include "Engine/Map/Environment/EnvDevice.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Model/ModelWind.h"
#include "Engine/PostProc/PostProcContext.h"

#include <cmath>

namespace NMap::IEnv {

namespace {

// Bounds the distortion clock. Near 3600 a float still resolves steps of about 0.00024, so
// ordinary frame times are not lost when added.
constexpr float CLOCK_WRAP = 3600.0f;

// The modifier is stored as a byte, so 255 means 1 and 51 means 0.2. Above water it is 1, which
// leaves the blend unscaled.
float ModifierOf(const CIEnvironment& env, uint32_t index, bool inWater) {
    return inWater ? env.GetNightMod(index) / 255.0f : 1.0f;
}

// Leaves the fourth component alone, so darkening a colour does not change it.
void ScaleRgb(float color[4], float k) {
    for (int i = 0; i < 3; ++i)
        color[i] *= k;
}

}  // namespace

//----------------------------------------------------------------------------
// Effect.

void CEnvEffectApplier::Init(const CIEnvironment& global, uint32_t glowFlag, uint32_t flatteningFlag) {
    // Takes the day record without going through the accumulator, so Resolved and SetEnabled have
    // a usable record before the first Apply.
    global.GetEffect(MAP_ENV_GROUP_DAY, &m_effect);
    SendGlowTintFocus(glowFlag);
    PostProcSetShadowFadeParams(flatteningFlag, m_effect.flatteningRange, m_effect.flatteningCharacterRange);
}

void CEnvEffectApplier::AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                              float cameraZ, float time) {
    // z grows downwards, so a positive camera z lies under the water surface; exactly 0 counts as
    // above.
    const bool inWater = cameraZ > 0;
    MapEnvEffect record;
    env.EvaluateEffect(global, inWater, time, &record);
    m_accum.Accumulate(record, ModifierOf(env, NIGHT_WATER_MOD_EFFECT_DATA, inWater), weight);
}

// Shared by Init, Apply and SetEnabled, so switching the effect back on sends the same set of
// values as a frame does. The shadow fade is not part of it.
void CEnvEffectApplier::SendGlowTintFocus(uint32_t glowFlag) const {
    PostProcSetBloom(m_effect.glow, m_effect.glowLevel, m_effect.glowAmplify, glowFlag, 1);
    uint8_t tint[4], target[3];
    EnvPackColorRound4(m_effect.tintColor, tint);
    EnvPackColorRound3(m_effect.tintTargetColor, target);
    PostProcSetColourGrade(tint, target, m_effect.tintAmount, m_effect.tintFocus, m_effect.saturation);
    PostProcSetDofRange(m_effect.focalDepth, m_effect.focalRange);
}

void CEnvEffectApplier::Apply(const CIEnvironment& global, const Vec3& viewDirection, float dt, float distortAmount,
                              bool inWater, uint32_t glowFlag, uint32_t flatteningFlag, float time) {
    // Resolve stops below full weight, so the global environment has to be added first. If the
    // others reached 0.75, it gets 0.25.
    if (m_accum.TotalWeight() < 1.0f) {
        MapEnvEffect fill;
        global.EvaluateEffect(global, inWater, time, &fill);
        m_accum.Accumulate(fill, ModifierOf(global, NIGHT_WATER_MOD_EFFECT_DATA, inWater),
                           1.0f - m_accum.TotalWeight());
    }
    m_accum.Resolve(&m_effect, &m_modifier);
    // A clock past the wrap restarts on the frame after.
    if (m_clock > CLOCK_WRAP)
        m_clock = 0;
    else
        m_clock += dt;
    float k;
    // Scales the resolved copy, which the next Resolve writes afresh, so the factor does not build
    // up over frames. With time 0.25 and modifier 0.5, k is 0.75 x (0.5 - 1) + 1 = 0.625.
    if (EnvNightWaterFactor(inWater, time, m_modifier, &k)) {
        m_effect.glowAmplify *= k;
        for (float& c : m_effect.glow)
            c *= k;
    }
    // The blend and the clock above run even while disabled, so enabling later sends a current
    // record.
    if (m_enabled) {
        SendGlowTintFocus(glowFlag);
        PostProcSetShadowFadeParams(flatteningFlag, m_effect.flatteningRange, m_effect.flatteningCharacterRange);
        if (inWater) {
            // The divisor is 60 degrees in radians, so turning the view by 60 degrees shifts the
            // distortion by 2.
            const float u = -std::atan2(viewDirection.y, viewDirection.x) / 1.0471976f * 2.0f;
            // Rounding can leave a normalised component slightly beyond 1, where asin would return
            // NaN.
            const float v = std::asin(MathClamp(viewDirection.z, -1.0f, 1.0f)) / 1.0471976f * 2.0f;
            PostProcSetDistortion(u, v, distortAmount * 0.25f, m_clock);
        } else {
            PostProcSetDistortion(0, 0, 0, m_clock);
        }
    }
    PostProcUpdate(dt);
}

// Disabling sends zero bloom, zero tint amount and saturation 1, but leaves m_effect untouched, so
// enabling can send the last blend again.
void CEnvEffectApplier::SetEnabled(bool enabled, uint32_t glowFlag) {
    m_enabled = enabled;
    if (enabled) {
        SendGlowTintFocus(glowFlag);
    } else {
        const float zero[4] = {};
        PostProcSetBloom(zero, zero, 0, glowFlag, 1);
        const uint8_t tint[4] = {1, 1, 1, 1};
        const uint8_t target[3] = {1, 1, 1};
        PostProcSetColourGrade(tint, target, 0, 0, 1);
        PostProcSetDistortion(0, 0, 0, m_clock);
        PostProcSetDofRange(6000, 4000);
    }
    PostProcUpdate(0.1f);
}

//----------------------------------------------------------------------------
// Haze.

void CEnvHazeApplier::Init(const CIEnvironment& global, bool detail) {
    // Set before Send, which reads it to decide whether the sun range is passed or null.
    m_detail = detail;
    global.GetHaze(MAP_ENV_GROUP_DAY, &m_haze);
    Send();
}

void CEnvHazeApplier::AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                            float cameraZ, float time) {
    const bool inWater = cameraZ > 0;
    MapEnvHaze record;
    env.EvaluateHaze(global, inWater, time, &record);
    float ranges[4];
    // The day and night distances travel beside the record because GetDistRangeAt mixes them for a
    // time of its own choosing, while the record is already evaluated for one time.
    env.GetHazeDistRanges(ranges);
    m_accum.Accumulate(record, ModifierOf(env, NIGHT_WATER_MOD_HAZE_DATA, inWater), ranges, weight);
}

void CEnvHazeApplier::Apply(const CIEnvironment& global, bool inWater, float time) {
    MapEnvHaze fill;
    global.EvaluateHaze(global, inWater, time, &fill);
    float fillRanges[4];
    global.GetHazeDistRanges(fillRanges);
    if (m_accum.TotalWeight() < 1.0f)
        m_accum.Accumulate(fill, ModifierOf(global, NIGHT_WATER_MOD_HAZE_DATA, inWater), fillRanges,
                           1.0f - m_accum.TotalWeight());
    m_accum.Resolve(&m_haze, &m_modifier, m_ranges);
    float k;
    // Only the colours darken; the haze distances stay as blended.
    if (EnvNightWaterFactor(inWater, time, m_modifier, &k)) {
        ScaleRgb(m_haze.nearColor, k);
        ScaleRgb(m_haze.farColor, k);
        ScaleRgb(m_haze.heightColor, k);
    }
    if (m_enabled)
        Send();
}

void CEnvHazeApplier::Send() const {
    EnvDevice()->SetHaze(EnvHazeParams{m_haze.nearColor, m_haze.farColor, m_haze.heightColor, m_haze.distRange,
                                       m_haze.heightRange, m_detail ? m_haze.sunDirRange : nullptr,
                                       m_haze.depthCue});
}

void CEnvHazeApplier::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled)
        Send();
    else
        EnvDevice()->ClearHaze();
}

void CEnvHazeApplier::GetDistRangeAt(float time, float out[2]) const {
    out[0] = m_ranges[2] * (1 - time) + m_ranges[0] * time;
    out[1] = m_ranges[3] * (1 - time) + m_ranges[1] * time;
}

//----------------------------------------------------------------------------
// Water.

CEnvWaterApplier::CEnvWaterApplier() {
    MapEnvWaterDefault(&m_water);
}

// Leaves m_sent and m_wasSent alone: they have to outlive the frame for Apply to notice that the
// material is unchanged.
void CEnvWaterApplier::Reset() {
    m_accum.Reset();
    MapEnvWaterDefault(&m_water);
    m_largestWeight = -1;
}

void CEnvWaterApplier::AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                             float cameraZ, float time) {
    MapEnvWater record;
    env.EvaluateWater(global, cameraZ > 0, time, &record);
    m_accum.Accumulate(record, weight);
    if (weight > m_largestWeight)
        m_largestWeight = weight;
}

void CEnvWaterApplier::Apply(const CIEnvironment& global, IEnvWaterTarget* water, uint32_t view, float time) {
    MapEnvWater fill;
    global.EvaluateWater(global, view != 0, time, &fill);
    m_accum.ResolveWithFill(fill, &m_water);
    // Any nonzero view becomes 1, as the value indexes the two-element arrays below.
    view = view ? 1 : 0;
    const CMaterialData& material = m_water.material;
    // Each view compares with its own last material, so surfacing and diving again does not resend
    // one that stayed the same.
    if (m_wasSent[view] && m_sent[view].IsEqual(material))
        return;
    if (water)
        water->SetMaterial(material.GetMaterialFile(), material.GetTextureFiles(), material.GetTextureCount(),
                           material.GetTokens().Ptr(), material.GetValues().Ptr(), material.GetTokens().Count(),
                           view ? 0 : 1);
    m_sent[view].Assign(material);
    m_wasSent[view] = true;
}

//----------------------------------------------------------------------------
// Wind.

void CEnvWindApplier::Init() {
    m_accum.Reset();
    // From zero, the first mix in Apply is dt x g, so the smoothed direction starts out along g
    // instead of drifting from an arbitrary one.
    m_smoothed = Vec3{0, 0, 0};
    NoiseInit(&m_noise);
}

void CEnvWindApplier::AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                            float cameraZ, float time) {
    MapEnvWind record;
    env.EvaluateWind(global, cameraZ > 0, time, &record);
    m_accum.Accumulate(record, weight);
}

void CEnvWindApplier::Apply(const CIEnvironment& global, float dt, bool inWater, float time, uint32_t nowMs) {
    MapEnvWind fill;
    global.EvaluateWind(global, inWater, time, &fill);
    m_accum.ResolveWithFill(fill, &m_wind);
    const float t = nowMs / 1000.0f;
    // Three waves of different speed make the direction wander; the pattern repeats after 4 pi,
    // about 12.6 seconds.
    Vec3 g{std::sin(3 * t), std::sin(1.5f * t + 1.6f), std::cos(t)};
    MathNormalize(&g, 1e-6f);
    // dt doubles as the mixing share and is expected within 0..1: a frame of 0.016 keeps 0.984 of
    // the old direction.
    Vec3 s{(1 - dt) * m_smoothed.x + dt * g.x, (1 - dt) * m_smoothed.y + dt * g.y,
           (1 - dt) * m_smoothed.z + dt * g.z};
    MathNormalize(&s, 1e-6f);
    m_smoothed = s;
    float wArr[3];
    MapEnvLightDirection(m_wind.azimuth, m_wind.elevation, wArr);
    const Vec3 w{wArr[0], wArr[1], wArr[2]};
    const float ww = MathDot(w, w);
    Vec3 p = s;
    // Removes the part of s that runs along the wind, so the noise pushes sideways only. A wind
    // vector near zero skips this, as the division by ww would blow up.
    if (ww >= 1e-12f) {
        const float proj = MathDot(w, s) / ww;
        p = Vec3{s.x - w.x * proj, s.y - w.y * proj, s.z - w.z * proj};
    }
    // Noise 0 keeps the wind direction, 1 replaces it with the sideways one, and 0.5 lies halfway
    // before normalising.
    Vec3 d{w.x + m_wind.noise * (p.x - w.x), w.y + m_wind.noise * (p.y - w.y), w.z + m_wind.noise * (p.z - w.z)};
    MathNormalize(&d, 1e-6f);
    // The floor keeps a direction in the vector even when the wind speed is zero.
    const float speed = std::fmax(m_wind.speed, 0.0001f);
    d = Vec3{d.x * speed, d.y * speed, d.z * speed};
    NoiseSetFrequency(&m_noise, m_wind.gustFreq * 0.1f);
    NoiseAdvance(&m_noise, dt * m_wind.gustSpeed * 0.2f);
    const float gust = m_wind.gust * (NoiseGetValue(&m_noise) + 0.01f);
    const float dv[3] = {d.x, d.y, d.z};
    EnvDevice()->SetWind(dv, gust);
    const float len2 = MathDot(d, d);
    // The device gets wind and gust apart, while models get one force lengthened by the gust:
    // speed 2 with gust 0.5 scales by 1.25 to a length of 2.5. At speeds up to about 0.001 the
    // step is skipped, because dividing by such a length would turn a small gust into a huge
    // factor.
    if (len2 > 1e-6f) {
        const float scale = (std::sqrt(len2) + gust) / std::sqrt(len2);
        d = Vec3{d.x * scale, d.y * scale, d.z * scale};
    }
    ModelSetWindForce(d);
}

}  // namespace NMap::IEnv

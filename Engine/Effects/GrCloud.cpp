/*
 * Sets up particle clouds and their emitters, and drives one simulation step per call; the
 * particle motion itself happens behind GrCloudRenderSubmit. A cloud is created with a fixed
 * emitter capacity, then filled by GrCloudAddEmitter and tuned by the setters.
 * GrCloudSetEmitterTransform decides whether an emitter is active, sizes its particle array and
 * requests bones. GrCloudAdvance then waits for the previous step, gathers bones and obstacles
 * into buffers owned by the cloud, publishes the bounds and submits the next step. One global
 * switch applies to every cloud.
 */
#include "Engine/Effects/GrCloud.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Largest value that fits maxParticleCount, which is stored as uint16_t.
constexpr uint32_t MAX_PARTICLES = 65535;
constexpr float SQRT2 = 1.4142135f;

// Shared by all clouds and read only in GrCloudAdvance, so a change has no effect on a cloud until
// its next advance.
bool s_cloudsEnabled = true;

// The type check has to come before m_cloudData is used. A const cloud still yields mutable data,
// because only the pointer is const here.
GrCloudData* Data(const CIGrCloud* cloud) {
    ASSERTMSG(cloud, "ptr");
    ASSERTMSG(cloud->GetDynasetType() == GR_DYNASET_TYPE_CLOUD, "ptr->m_type == type");
    return cloud->m_cloudData;
}

// The index is checked against the capacity, not against the number of emitters added so far.
GrCloudEmitter& EmitterAt(const CIGrCloud* cloud, uint32_t index) {
    GrCloudData* data = Data(cloud);
    ASSERTMSG(index < data->emitterCapacity, "emitterIndex < m_cloudData->emitterCapacity");
    return data->emitters[index];
}

// Turns a {min, max} pair into base plus spread, so {2, 5} becomes base 2 and spread 3. The pair
// is not sorted: {5, 2} gives spread -3, which is why code needing the maximum takes fmax of both
// ends.
RandSpread Range(const float (&r)[2]) {
    return {r[0], r[1] - r[0]};
}

// Packs four floats as alpha, red, green, blue from the top byte down, rounding each down. For
// example {1, 0.5, 0, 1} gives red 255, green 127 (from 127.5), blue 0 and alpha 255, that is
// 0xFFFF7F00. Negative and NaN channels become 0, and those above 1 become 255.
uint32_t PackColor(const float (&c)[4]) {
    const uint32_t r = GrCloudFloor22Clamped(c[0] * 255), g = GrCloudFloor22Clamped(c[1] * 255);
    const uint32_t b = GrCloudFloor22Clamped(c[2] * 255), a = GrCloudFloor22Clamped(c[3] * 255);
    auto byte = [](uint32_t v) { return v > 255 ? 255u : v; };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

using EffectsMath::Translation;

uint32_t CheckedPreset(uint32_t preset) {
    if (preset < MATH_CURVE_COUNT)
        return preset;
    LogPrintf(LOG_ERROR, "Cloud: curve preset %u does not exist; preset 0 is used", preset);
    return 0;
}

// Covers a negative spread, where the base itself is the longest lifetime.
float LargestLifetime(const GrCloudEmitterAdvance& a) {
    return std::fmax(a.lifetime.base, a.lifetime.base + a.lifetime.spread);
}

// Grows the particle array to what the emitter may need.
void UpdateCapacity(GrCloudEmitter& emitter) {
    GrCloudEmitterAdvance& a = *emitter.advance;
    // Upper end of the group size, since base plus spread restores the second number of the source
    // range.
    const float group = a.spawnGroupSize.base + a.spawnGroupSize.spread;
    float need;
    if (emitter.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT) {
        // A one-shot emitter is sized for a single group, so lifetime and period play no part.
        need = group;
    } else {
        const float w = (emitter.flags & GR_CLOUD_FLAG_WIND_AGES) ? 1 + a.spawnWindSpeed[1] / 1000 : 1;
        const float e =
            (emitter.emitterFlags & (GR_CLOUD_EMITTER_EMIT_BY_SPEED | GR_CLOUD_EMITTER_EMIT_BY_WIND))
                ? a.spawnWindEmit[1]
                : 1;
        // Particles alive at once are the spawns that happen within one lifetime, times the group
        // size. With lifetime 2, age scale 1, period 0.5, group 3 and no wind flags this is 2 /
        // 0.5 * 3 = 12. A w of 1.5, from a wind speed limit of 500, lowers it to 8.
        need = LargestLifetime(a) * a.ageScale / (a.spawnPeriod * w) * group * e;
    }
    // The counts are 16-bit: a larger need is capped (also a NaN one).
    if (std::isnan(need) || need < 0)
        need = 0;
    if (need > MAX_PARTICLES)
        need = MAX_PARTICLES;
    // Adding a half before rounding to nearest lifts a fractional need to the next whole number:
    // 12.2 becomes 12.7 and then 13.
    uint32_t possible = static_cast<uint32_t>(std::nearbyint(need + 0.5f));
    // The second cap is needed because the rounding can pass the first one: 65535 + 0.5 is a tie
    // that rounds to the even 65536, which would turn into 0 in the 16-bit field.
    if (possible > MAX_PARTICLES)
        possible = MAX_PARTICLES;
    // Never go below the living particles, as all of them are copied into the new array.
    if (possible < emitter.particleCount)
        possible = emitter.particleCount;
    // The array only grows here. A smaller need keeps the present allocation until FreeParticles
    // drops it.
    if (possible <= a.maxParticleCount)
        return;
    ASSERTMSG(possible >= emitter.particleCount, "particlesPossible >= emitter.particleCount");
    GrCloudParticle* particles = static_cast<GrCloudParticle*>(
        MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrCloudParticle) * possible), 0));
    // Only living particles move over; the slots after them stay zeroed from the allocation.
    if (emitter.particles) {
        std::memcpy(particles, emitter.particles, sizeof(GrCloudParticle) * emitter.particleCount);
        MemFree(emitter.particles);
    }
    emitter.particles = particles;
    a.maxParticleCount = static_cast<uint16_t>(possible);
}

// Requires an emitter without living particles. Resetting the maximum to 0 along with the pointer
// matters: otherwise UpdateCapacity would find the old size sufficient and leave the emitter with
// no array.
void FreeParticles(GrCloudEmitter& emitter) {
    ASSERTMSG(!emitter.particleCount, "!emitter.particleCount");
    MemFree(emitter.particles);
    emitter.particles = nullptr;
    emitter.advance->maxParticleCount = 0;
}

// Samples a key curve into a byte table owned by the emitter, replacing the earlier one. Without
// keys the result is a null table with count 0, which GrCloudTableRead answers with 1. The keys
// are not kept, so the caller may discard them afterwards.
void BakeCurve(uint8_t** table, uint16_t* count, uint32_t curveType, uint32_t keyCount, const GrCloudCurveKey* keys) {
    ASSERTMSG((keyCount && keys) || !keys, "(curveKeyCount && curveKeys) || !curveKeys");
    MemFree(*table);
    *table = nullptr;
    *count = 0;
    if (!keyCount || !keys)
        return;
    *table = static_cast<uint8_t*>(MEM_ALLOC(GR_EFFECTS_ARENA, GR_CLOUD_CURVE_TABLE_BYTES, 0));
    *count = GR_CLOUD_CURVE_TABLE_BYTES;
    for (uint32_t i = 0; i < GR_CLOUD_CURVE_TABLE_BYTES; ++i) {
        // Dividing by the size minus one puts the first sample at exactly 0 and the last at
        // exactly 1.
        const float x = static_cast<float>(i) / (GR_CLOUD_CURVE_TABLE_BYTES - 1);
        float v = GrCloudCurveEvaluate(curveType, keyCount, keys, x);
        // Clamping is needed before the conversion to a byte, since a Catmull-Rom segment can
        // overshoot its keys and key values themselves are not limited.
        v = v > 0 ? (v > 1 ? 1 : v) : 0;  // NaN too
        (*table)[i] = static_cast<uint8_t>(std::lround(v * 255));
    }
}

// Cubic through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes. Between the two the
// result may leave the range of p1 and p2.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    return p1 + t * (p2 - p0) / 2 + t * t * (p0 - 2.5f * p1 + 2 * p2 - 0.5f * p3) +
           t * t * t * (-0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3);
}

}  // namespace

// Rounds down without a direct truncation of val. Zero and negative input give 0. The input limit
// keeps the sum below 2^24, where neighbouring floats around the added constant are exactly 1
// apart.
uint32_t GrCloudFloor22(float val) {
    ASSERTMSG(val <= 0x003FFFFF, "val <= 0x003FFFFF");
    if (!(val > 0))
        return 0;
    // Adding 12582912 (1.5 * 2^23) pushes the fraction out of the mantissa, so the subtraction
    // returns val rounded to the nearest integer. The two operations must not be folded together,
    // or the rounding disappears.
    const float rounded = (val + 12582912.0f) - 12582912.0f;
    const uint32_t r = static_cast<uint32_t>(rounded);
    // Rounding to nearest may have gone up, so step back by one: 2.7 rounds to 3 and yields 2,
    // while 2.3 rounds to 2 and stays.
    return rounded > val ? r - 1 : r;
}

// Accepts every float: NaN becomes 0, and values above the limit, infinity included, become
// 0x003FFFFF before the asserting version sees them.
uint32_t GrCloudFloor22Clamped(float val) {
    if (!(val <= 0x003FFFFF))
        val = std::isnan(val) ? 0 : 0x003FFFFF;
    return GrCloudFloor22(val);
}

// Maps x linearly from the input range to the output range and holds the ends outside it.
// Remapping 2.5 from 0..10 to 1..3 gives t = 0.25 and 1.5. A descending input range works as well:
// from 10 down to 0, the same x gives t = 0.75.
float GrCloudRemap(float inMin, float inMax, float x, float outMin, float outMax) {
    float t;
    // An empty input range would divide by zero, so it acts as a step: outMin up to and including
    // the limit, outMax above it.
    if (inMin == inMax) {
        t = x > inMax ? 1.0f : 0.0f;
    } else {
        t = (x - inMin) / (inMax - inMin);
        t = t < 0 ? 0 : t > 1 ? 1 : t;
    }
    return outMin + (outMax - outMin) * t;
}

// Keys must be sorted by ascending time, as the search halves the range. No keys gives the neutral
// value 1; before the first key and after the last, the end values hold. With linear keys (0, 0)
// and (1, 10), x = 0.25 finds the second key, interpolates from the first and returns 2.5.
float GrCloudCurveEvaluate(uint32_t curveType, uint32_t keyCount, const GrCloudCurveKey* keys, float x) {
    if (!keyCount || !keys)
        return 1;
    // The first key whose time is at least x.
    uint32_t lo = 0, hi = keyCount;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (keys[mid].time >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == keyCount || keyCount == 1)
        return keys[keyCount - 1].value;
    // The segment starts one key before the one found, so its start lies strictly before x. If the
    // first key was found, x is at or before it and the next test handles the earlier case.
    const uint32_t i1 = lo ? lo - 1 : 0;
    const GrCloudCurveKey& k1 = keys[i1];
    if (x < k1.time)
        return k1.value;
    const uint32_t i2 = i1 + 1 < keyCount ? i1 + 1 : i1;
    const GrCloudCurveKey& k2 = keys[i2];
    const float span = k2.time - k1.time;
    // The span is zero when the first two keys share a time and x equals it; the first key's value
    // then wins.
    const float t = span != 0 ? (x - k1.time) / span : 0;
    switch (curveType) {
    case 0:
        return k1.value + (k2.value - k1.value) * t;
    case 1: {
        // At either end of the curve the missing outer neighbour is replaced by the end key
        // itself.
        const GrCloudCurveKey& k0 = keys[i1 ? i1 - 1 : i1];
        const GrCloudCurveKey& k3 = keys[i2 + 1 < keyCount ? i2 + 1 : i2];
        return CatmullRom(k0.value, k1.value, k2.value, k3.value, t);
    }
    case 2:
        // Holds the earlier key over the whole segment. At exactly the time of a later key the
        // previous value still applies, because the search stops at that key and steps back.
        return k1.value;
    default:
        return 1;
    }
}

// Reads a baked table with linear interpolation between entries. For count 5 and x = 0.3 the scale
// is 4, the index 1 and the fraction 0.2, so the result lies a fifth of the way from entry 1 to
// entry 2. A missing table returns the neutral 1.
float GrCloudTableRead(const uint8_t* table, uint32_t count, float x) {
    if (!table || count < 2)
        return 1;
    const float scale = static_cast<float>(count - 1);
    const uint32_t i = GrCloudFloor22Clamped(x * scale);
    if (i + 1 < count) {
        const float f = std::fmod(x, 1.0f / scale) * scale;
        return (table[i] + (static_cast<float>(table[i + 1]) - table[i]) * f) / 255.0f;
    }
    // The last entry has no successor to blend with; x = 1 lands here.
    if (i + 1 == count)
        return table[i] / 255.0f;
    // Reached when x lies a full table step or more past the end: with count 5, x = 1.1 still
    // gives the last entry but x = 1.3 gives 1.
    return 1;
}

// Position is mandatory, and tangent and bitangent must come together or not at all. The negations
// reduce each flag to a truth value, so different bits can be compared.
uint32_t GrCloudFvfIsValid(uint32_t fvf) {
    return !(fvf & ~GR_CLOUD_SUPPORTED_FVF) && (fvf & GR_FVF_POSITION) &&
           !(fvf & GR_FVF_TANGENT) == !(fvf & GR_FVF_BITANGENT);
}

// The period must be positive because UpdateCapacity divides by it and GrCloudAddEmitter takes a
// remainder with it. A NaN period fails the comparison too.
uint32_t GrCloudEmitterDataIsValid(const GrCloudEmitterData& data) {
    return data.spawnPeriod > 0 && data.spawnShape < GR_CLOUD_SHAPE_COUNT;
}

//============================================================================
// CIGrCloud
//============================================================================

CIGrCloud::CIGrCloud() : CIGrDynaset(0, GR_DYNASET_TYPE_CLOUD) {
    m_worldSpace = 1;
}

CIGrCloud::~CIGrCloud() {
    // A step still running reads this object's obstacle copies and bones.
    if (m_cloudData)
        GrCloudRenderWait(m_cloudData);
    GrCloudRenderDestroy(m_cloudData);
    // Gives back the references taken by GrCloudAddObstacle.
    for (IGrObstacle* obstacle : m_obstacles)
        obstacle->Release();
}

uint32_t CIGrCloud::GetVertexFormat() const {
    return m_cloudData->fvf;
}

uint32_t CIGrCloud::NeedsConversion(uint32_t requestedFvf) const {
    return requestedFvf != m_cloudData->fvf;
}

// Each particle is drawn as a quad: six indices over four vertices, so 10 particles need 60
// indices and 40 vertices.
uint32_t CIGrCloud::GetIndexCount() const {
    return 6u * m_cloudData->particleCount;
}

uint32_t CIGrCloud::GetVertexCount() const {
    return 4u * m_cloudData->particleCount;
}

// The returned cloud already carries one reference, which the caller must release. Emitter
// capacity and vertex format are fixed at this point; the bounds start out cleared.
CIGrCloud* GrCloudCreate(const Vec3& acceleration, const Vec3& velocity, float drag, uint32_t fvf,
                         uint32_t emitterCapacity) {
    ASSERTMSG(!(fvf & ~GR_CLOUD_SUPPORTED_FVF), "!(fvf & ~supportedFvf)");
    ASSERTMSG(fvf & GR_FVF_POSITION, "fvf & GR_FVF_POSITION");
    ASSERTMSG(!(fvf & GR_FVF_TANGENT) == !(fvf & GR_FVF_BITANGENT),
              "IS_TRUE(fvf & GR_FVF_TANGENT) == IS_TRUE(fvf & GR_FVF_BITANGENT)");
    ASSERTMSG(emitterCapacity <= 0xFFFF, "emitterCapacity <= 0xFFFF");
    CIGrCloud* cloud = MEM_NEW(GR_EFFECTS_ARENA, 0, CIGrCloud)();
    cloud->AddRef();
    cloud->m_cloudData = GrCloudRenderCreate(emitterCapacity, fvf);
    GrCloudState* state = cloud->m_cloudData->state;
    state->acceleration = acceleration;
    state->velocity = velocity;
    state->drag = drag;
    GrDynasetClearBounds(cloud);
    return cloud;
}

// Takes the next free slot and returns its index, which the emitter setters expect. Adding more
// emitters than the capacity given at creation is a caller error.
uint32_t GrCloudAddEmitter(CIGrCloud* cloud, const GrCloudEmitterData& d) {
    GrCloudData* data = Data(cloud);
    ASSERTMSG(d.spawnPeriod > 0, "emitterData.spawnPeriod > 0");
    const uint32_t index = data->emitterCount;
    ASSERTMSG(index < data->emitterCapacity, "index < m_cloudData->emitterCapacity");
    ++data->emitterCount;
    GrCloudEmitter& e = data->emitters[index];
    MathMat34Identity(&e.transform);
    MathMat34Identity(&e.inverseTransform);
    e.emitterFlags = d.emitterFlags;
    e.affinity = d.affinity;
    e.flags = d.flags;

    GrCloudEmitterAdvance& a = *e.advance;
    a.spawnPeriod = d.spawnPeriod;
    a.spawnGroupSize = Range(d.spawnGroupSize);
    a.spawnRadius = Range(d.spawnRadius);
    a.lifetime = Range(d.lifetime);
    for (uint32_t i = 0; i < 4; ++i) {
        a.accelerationRange[i] = Range(d.acceleration[i]);
        a.velocityRange[i] = Range(d.velocity[i]);
    }
    a.accelerationDistSpeed = Range(d.accelerationDistSpeed);
    a.accelerationDistRange = Range(d.accelerationDistRange);
    a.velocityDistSpeed = Range(d.velocityDistSpeed);
    a.velocityDistRange = Range(d.velocityDistRange);
    a.velocityInherit = Range(d.velocityInherit);
    a.rotationInitial = Range(d.rotationInitial);
    a.rotationChange = Range(d.rotationChange);
    for (uint32_t i = 0; i < 2; ++i) {
        a.scaleInitial[i] = Range(d.scaleInitial[i]);
        a.scaleChange[i] = Range(d.scaleChange[i]);
    }
    // The source gives a percentage: 50 is stored as 0.5. Wind influence below is scaled the same
    // way.
    a.spawnProbability = d.spawnProbability * 0.01f;
    a.shape = d.spawnShape;
    a.spawnWindEmit[0] = d.spawnWindEmit[0];
    a.spawnWindEmit[1] = d.spawnWindEmit[1];
    a.spawnWindSpeed[0] = d.spawnWindSpeed[0];
    a.spawnWindSpeed[1] = d.spawnWindSpeed[1];
    a.drag = d.drag;
    a.rotationDrag = d.rotationDrag;
    a.windInfluence = d.windInfluence / 100;
    a.ageScale = 1;
    // Brings the timer already in the slot to less than one period: 5.5 with period 2 becomes 1.5.
    a.spawnTimer = std::fmod(a.spawnTimer, a.spawnPeriod);

    GrCloudEmitterRender& r = *e.render;
    r.alignmentType = d.alignmentType;
    r.alignmentDir = d.alignmentDir;
    float length = 0;
    // A direction too short to normalise is stored as exactly zero rather than as a meaningless
    // vector.
    if (!MathNormalizeGetLength(&r.alignmentDir, &length, 1e-6f))
        r.alignmentDir = {0, 0, 0};
    for (float& f : r.colorFactors)
        f = 1;
    r.size = 1;
    r.colorBegin = PackColor(d.colorBegin);
    r.colorEnd = PackColor(d.colorEnd);
    r.colorPeriod = d.colorPeriod;
    r.colorFalloff[0] = d.colorFalloff[0];
    r.colorFalloff[1] = d.colorFalloff[1];
    r.offset = d.offset;
    r.texCoordRect[0] = d.texCoordRect[0];
    // Flips the vertical axis. The two vertical limits also swap places so that the smaller stays
    // first: 0.25 and 1 become 0 and 0.75.
    r.texCoordRect[1] = 1 - d.texCoordRect[3];
    r.texCoordRect[2] = d.texCoordRect[2];
    r.texCoordRect[3] = 1 - d.texCoordRect[1];

    // Starting inactive makes the first visible transform count as an activation, which is what
    // arms a one-shot emitter in GrCloudSetEmitterTransform.
    if (d.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT)
        e.state |= GR_CLOUD_STATE_INACTIVE;
    // Collects, over all emitters, which obstacle sources the cloud needs: 1 for its own, 2 for
    // those passed to GrCloudAdvance, 4 for those found in the scene. BuildObstacleBuffer tests
    // the same bits.
    if (d.flags & GR_CLOUD_FLAG_COLLIDE_OWN)
        data->state->obstacleUse |= 1;
    if (d.flags & GR_CLOUD_FLAG_COLLIDE_EXTERNAL)
        data->state->obstacleUse |= 2;
    if (d.flags & GR_CLOUD_FLAG_COLLIDE_SCENE)
        data->state->obstacleUse |= 4;
    return index;
}

// Installs or updates the flipbook. The returned pointer belongs to the emitter and stays the same
// across updates, until a grid with a zero side or a single cell removes the flipbook and returns
// null. The random start flag is changed in either case.
GrCloudFlipbook* GrCloudSetEmitterFlipbook(CIGrCloud* cloud, uint32_t emitterIndex, bool randomStart,
                                           uint32_t columns, uint32_t rows, uint32_t start, uint32_t count,
                                           float fps) {
    GrCloudEmitter& e = EmitterAt(cloud, emitterIndex);
    if (randomStart)
        e.flags |= GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START;
    else
        e.flags &= ~GR_CLOUD_FLAG_FLIPBOOK_RANDOM_START;
    GrCloudEmitterRender& r = *e.render;
    if (!columns || !rows || (columns < 2 && rows < 2)) {
        MemFree(r.flipbook);
        r.flipbook = nullptr;
        return nullptr;
    }
    if (!r.flipbook)
        r.flipbook = static_cast<GrCloudFlipbook*>(MEM_ALLOC(GR_EFFECTS_ARENA, sizeof(GrCloudFlipbook), 0));
    *r.flipbook = {columns, rows, start, count, fps};
    return r.flipbook;
}

void GrCloudSetEmitterOpacityCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                   const GrCloudCurveKey* keys) {
    GrCloudEmitterRender& r = *EmitterAt(cloud, emitterIndex).render;
    BakeCurve(&r.opacityTable, &r.opacityTableCount, curveType, keyCount, keys);
}

void GrCloudSetEmitterScaleCurve(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t curveType, uint32_t keyCount,
                                 const GrCloudCurveKey* keys) {
    GrCloudEmitterRender& r = *EmitterAt(cloud, emitterIndex).render;
    BakeCurve(&r.scaleTable, &r.scaleTableCount, curveType, keyCount, keys);
}

// Baking with no keys frees any custom curve, so a preset and a table set earlier do not stay side
// by side. An unknown preset is logged and replaced by 0.
void GrCloudSetEmitterOpacityPreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t preset) {
    GrCloudEmitterRender& r = *EmitterAt(cloud, emitterIndex).render;
    BakeCurve(&r.opacityTable, &r.opacityTableCount, 0, 0, nullptr);
    r.opacityPreset = CheckedPreset(preset);
}

void GrCloudSetEmitterScalePreset(CIGrCloud* cloud, uint32_t emitterIndex, uint32_t preset) {
    GrCloudEmitterRender& r = *EmitterAt(cloud, emitterIndex).render;
    BakeCurve(&r.scaleTable, &r.scaleTableCount, 0, 0, nullptr);
    r.scalePreset = CheckedPreset(preset);
}

void GrCloudAddObstacle(CIGrCloud* cloud, IGrObstacle* obstacle) {
    // Called only for its checks on the cloud.
    Data(cloud);
    ASSERT(obstacle);
    // The cloud holds its own reference until it is destroyed, so the caller may release the
    // obstacle right away.
    obstacle->AddRef();
    cloud->m_obstacles.Add(obstacle);
}

void GrCloudSetEmitterTransform(CIGrCloud* cloud, uint32_t emitterIndex, const Mat34& transform,
                                uint32_t visibility) {
    GrCloudData* data = Data(cloud);
    if (emitterIndex >= data->emitterCapacity)
        return;
    GrCloudEmitter& e = data->emitters[emitterIndex];
    GrCloudEmitterAdvance& a = *e.advance;
    const uint32_t only = e.emitterFlags & (GR_CLOUD_EMITTER_ONLY_A | GR_CLOUD_EMITTER_ONLY_B);
    // Visibility needs bit 1 plus at least one of bits 2 and 4, narrowed by the emitter's
    // restriction. A visibility of 3 activates an ONLY_B emitter but not an ONLY_A one; with
    // neither flag, or both, either bit will do.
    const uint32_t allowedBits = only == GR_CLOUD_EMITTER_ONLY_A ? 4u : only == GR_CLOUD_EMITTER_ONLY_B ? 2u : 6u;
    bool active = !(e.emitterFlags & GR_CLOUD_EMITTER_DISABLED) && (visibility & 1) && (visibility & allowedBits);
    if (a.shape != GR_CLOUD_SHAPE_BONES) {
        // Largest spawn radius with a margin of the square root of two. For radius 10 this is
        // about 14.1, so with the positive cull flag an emitter at tz = 20 is dropped while one at
        // tz = 10 stays.
        const float c = std::fmax(a.spawnRadius.base, a.spawnRadius.base + a.spawnRadius.spread) * SQRT2;
        const float tz = transform.m[11];
        if (((e.emitterFlags & GR_CLOUD_EMITTER_CULL_POSITIVE_Z) && tz - c > 0) ||
            ((e.emitterFlags & GR_CLOUD_EMITTER_CULL_NEGATIVE_Z) && tz + c <= 0))
            active = false;
    }
    if (active) {
        // Runs only on the change from inactive to active. A one-shot emitter that stays visible
        // is therefore not armed again; it has to go inactive in between.
        if (e.state & GR_CLOUD_STATE_INACTIVE) {
            a.spawnTimer = a.spawnPeriod;
            if (e.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT)
                e.state |= GR_CLOUD_STATE_REARMED;
        }
        e.state &= ~GR_CLOUD_STATE_INACTIVE;
        // Repeated on every active call, so a new age scale or spawn period from
        // GrCloudSetEmitterProperties reaches the array size at the next transform.
        UpdateCapacity(e);
        // The request lasts until GrCloudAdvance consumes it, so a bone emitter has to be given
        // its transform again for each step.
        if (a.shape == GR_CLOUD_SHAPE_BONES)
            data->flags |= GR_CLOUD_DATA_WANT_BONES;
        else if (a.shape == GR_CLOUD_SHAPE_BONES_ATTACHED)
            data->flags |= GR_CLOUD_DATA_WANT_ATTACHED_BONES;
    } else {
        e.state |= GR_CLOUD_STATE_INACTIVE;
        // An emitter switched off with living particles keeps its array; a later inactive call
        // frees it once they are gone.
        if (!e.particleCount && e.particles)
            FreeParticles(e);
    }
    // Must run before e.transform is overwritten, as the old position is read from it. Until the
    // flag is set there is no meaningful old position, so the new one is used and the emitter does
    // not seem to jump in from the identity transform.
    if (data->flags & GR_CLOUD_DATA_ADVANCED) {
        a.prevPosition = Translation(e.transform);
    } else {
        a.prevPosition = Translation(transform);
        a.velocity = {0, 0, 0};
        a.prevVelocity = {0, 0, 0};
    }
    e.transform = transform;
    e.inverseTransform = transform;
    // Inverts in place, hence the copy just above. Inactive emitters without the local flag skip
    // that cost and get the identity.
    if (active || (e.flags & GR_CLOUD_FLAG_LOCAL))
        MathMat34Inverse(&e.inverseTransform);
    else
        MathMat34Identity(&e.inverseTransform);
}

// Each null pointer leaves its property as it is, so callers pass only what changes.
void GrCloudSetEmitterProperties(CIGrCloud* cloud, uint32_t emitterIndex, const float* ageScale, const float* red,
                                 const float* green, const float* blue, const float* alpha, const float* fps,
                                 const float* spawnPeriod, const float* radiusMax, const float* radiusMin,
                                 const float* size) {
    GrCloudData* data = Data(cloud);
    if (emitterIndex >= data->emitterCapacity)
        return;
    GrCloudEmitter& e = data->emitters[emitterIndex];
    GrCloudEmitterAdvance& a = *e.advance;
    GrCloudEmitterRender& r = *e.render;
    if (ageScale) {
        ASSERTMSG(*ageScale > 0.0f, "ageScale > 0.0f");
        a.ageScale = *ageScale;
    }
    const float* channels[4] = {red, green, blue, alpha};
    for (uint32_t i = 0; i < 4; ++i) {
        if (!channels[i])
            continue;
        r.colorFactors[i] = *channels[i];
        // Relies on the four channel state bits being consecutive from red onwards. A bit is set
        // only while its factor differs from 1.
        const uint32_t bit = GR_CLOUD_STATE_RED << i;
        if (std::fabs(*channels[i] - 1) >= 1e-6f)
            e.state |= bit;
        else
            e.state &= ~bit;
    }
    // Without a flipbook the rate is dropped, not remembered for one installed later.
    if (fps && r.flipbook)
        r.flipbook->fps = *fps;
    // The lower bound keeps the period positive for the division in UpdateCapacity.
    if (spawnPeriod && !(e.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT))
        a.spawnPeriod = std::fmin(std::fmax(*spawnPeriod, 1e-6f), 1000.0f);
    if (radiusMax)
        a.spawnRadius.spread = *radiusMax - a.spawnRadius.base;
    if (radiusMin) {
        // Moving the minimum must leave the maximum in place, so the spread is recomputed. For a
        // range of 2 to 5, radiusMin 4 gives base 4 and spread 1.
        const float max = a.spawnRadius.base + a.spawnRadius.spread;
        a.spawnRadius.base = *radiusMin;
        a.spawnRadius.spread = max - *radiusMin;
    }
    if (size)
        r.size = *size;
}

namespace {

// Copies the obstacles of this step into the cloud's buffer.
void BuildObstacleBuffer(CIGrScene* scene, CIGrCloud* cloud, uint32_t externalCount,
                         IGrObstacle* const* external, GrCloudObstacleBuffer* buffer) {
    GrCloudData* data = cloud->m_cloudData;
    const uint32_t use = data->state->obstacleUse;
    IGrObstacle* found[GR_CLOUD_MAX_SCENE_OBSTACLES];
    uint32_t kept = 0;
    if ((use & 4) && scene) {
        // Union of the affinities of all emitters that are not disabled; a scene obstacle is kept
        // if it matches at least one of them.
        uint32_t mask = 0;
        for (uint32_t i = 0; i < data->emitterCount; ++i)
            if (!(data->emitters[i].emitterFlags & GR_CLOUD_EMITTER_DISABLED))
                mask |= data->emitters[i].affinity;
        // The query box comes from the cloud's current bounds, which GrCloudAdvance refreshes only
        // after this call.
        const Vec3 min = {cloud->m_center.x - cloud->m_extent.x, cloud->m_center.y - cloud->m_extent.y,
                          cloud->m_center.z - cloud->m_extent.z};
        const Vec3 max = {cloud->m_center.x + cloud->m_extent.x, cloud->m_center.y + cloud->m_extent.y,
                          cloud->m_center.z + cloud->m_extent.z};
        const uint32_t n = GrObstacleQuery(scene, min, max, found, GR_CLOUD_MAX_SCENE_OBSTACLES);
        // Filters in place, which works because kept never runs ahead of i.
        for (uint32_t i = 0; i < n; ++i)
            if (found[i]->GetAffinity() & mask)
                found[kept++] = found[i];
    }
    buffer->sceneCount = kept;
    buffer->externalCount = (use & 2) && external ? externalCount : 0;
    buffer->ownCount = (use & 1) ? cloud->m_obstacles.Count() : 0;
    buffer->obstacleCount = buffer->sceneCount + buffer->externalCount + buffer->ownCount;
    // All counts must be known before this, since the array is sized once and the pointer taken
    // after it. Copies are laid out as own, external, scene: with 2, 1 and 3 of them, the external
    // one is at index 2 and the scene ones at 3 to 5.
    cloud->m_obstacleCopies.SetCount(buffer->obstacleCount);
    GrObstacleData* current = cloud->m_obstacleCopies.Ptr();
    buffer->buffer = current;
    for (uint32_t i = 0; i < buffer->ownCount; ++i)
        *current++ = *GrObstacleGetData(cloud->m_obstacles[i]);
    for (uint32_t i = 0; i < buffer->externalCount; ++i)
        *current++ = *GrObstacleGetData(external[i]);
    for (uint32_t i = 0; i < buffer->sceneCount; ++i)
        *current++ = *GrObstacleGetData(found[i]);
    ASSERTMSG(current == buffer->buffer + buffer->obstacleCount,
              "currObstacle == (obstacleBuffer->buffer + obstacleBuffer->obstacleCount)");
}

}  // namespace

// Runs the per-step sequence and reports whether the cloud had living particles before the new
// step. Transforms should be set before this call, as they raise the bone requests consumed here.
bool GrCloudAdvance(CIGrScene* scene, CIGrCloud* cloud, float dt, const Vec3& windDirection, float windSpeed,
                    uint32_t externalObstacleCount, IGrObstacle* const* externalObstacles, GrCloudBoneFn boneCallback,
                    void* userData) {
    GrCloudData* data = Data(cloud);
    if (!s_cloudsEnabled) {
        // Switching clouds off empties this one but leaves its particle arrays allocated.
        for (uint32_t i = 0; i < data->emitterCapacity; ++i)
            data->emitters[i].particleCount = 0;
        data->particleCount = 0;
        return false;
    }
    // A zero time step submits nothing and leaves pending bone requests and bounds for the next
    // real step.
    if (dt == 0)
        return data->particleCount != 0;
    // The buffers below belong to the cloud and the previous step reads
    // them until it ends.
    GrCloudRenderWait(data);
    GrCloudBoneBuffer bones = {};
    if (data->flags & (GR_CLOUD_DATA_WANT_BONES | GR_CLOUD_DATA_WANT_ATTACHED_BONES)) {
        if (boneCallback) {
            // Sized for the maximum before the callback writes into it. The returned count is then
            // limited to that maximum, so a callback reporting more cannot make the step read past
            // the end.
            cloud->m_boneSegments.SetCount(GR_CLOUD_MAX_BONE_SEGMENTS);
            const uint32_t n = boneCallback(userData, (data->flags & GR_CLOUD_DATA_WANT_ATTACHED_BONES) != 0,
                                            cloud->m_boneSegments.Ptr(), GR_CLOUD_MAX_BONE_SEGMENTS);
            bones.segments = cloud->m_boneSegments.Ptr();
            bones.segmentCount = n < GR_CLOUD_MAX_BONE_SEGMENTS ? n : GR_CLOUD_MAX_BONE_SEGMENTS;
            bones.capacity = GR_CLOUD_MAX_BONE_SEGMENTS * sizeof(GrCloudBoneSegment);
        }
        data->flags &= ~(GR_CLOUD_DATA_WANT_BONES | GR_CLOUD_DATA_WANT_ATTACHED_BONES);
    }
    GrCloudObstacleBuffer obstacles = {};
    if (data->state->obstacleUse)
        BuildObstacleBuffer(scene, cloud, externalObstacleCount, externalObstacles, &obstacles);
    if (data->flags & GR_CLOUD_DATA_BOUNDS_VALID)
        GrDynasetSetBoundsMinMax(cloud, data->state->boundsMin, data->state->boundsMax, 1);
    else
        GrDynasetClearBounds(cloud);
    // Each set of bounds is used once; unless the flag is raised again, the next advance clears
    // the cloud's bounds.
    data->flags &= ~GR_CLOUD_DATA_BOUNDS_VALID;
    // Taken before the submit, because the count may change once the new step runs.
    const bool living = data->particleCount != 0;
    GrCloudRenderSubmit(data, windDirection, dt, windSpeed, obstacles, bones);
    return living;
}

float GrCloudGetMaxRemainingLife(const CIGrCloud* cloud) {
    return Data(cloud)->state->maxRemainingLife;
}

void GrCloudSetEnabled(bool enabled) {
    s_cloudsEnabled = enabled;
}

const void* CIGrCloud::GetRenderData() {
    return GrCloudGetRenderData(this);
}

GrCloudData* GrCloudGetRenderData(CIGrDynaset* dynaset) {
    ASSERTMSG(dynaset, "dynaset");
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_CLOUD,
              "dynaset->GetDynasetType() == GR_DYNASET_TYPE_CLOUD");
    // The static cast checks nothing at run time, so the type assertion above it is what guards
    // against another kind of dynaset.
    return static_cast<CIGrCloud*>(dynaset)->m_cloudData;
}

// One step of a cloud: runs on a job-manager worker and touches only the
// cloud's data block and the step's inputs.

#include <atomic>
#include <cmath>

#include "Core/Platform/Common/Error.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Services/Hermite/Hermite.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
// Group members an emitter may try in one step: no more than particles can
// ever fit, whatever the data's period and group size.
constexpr uint32_t GROUP_TRIES_MAX = 65536;
std::atomic<uint64_t> s_groupTries{0};

using namespace EffectsMath;

inline bool IsZero(const Vec3& a) { return a.x == 0 && a.y == 0 && a.z == 0; }

struct Step {
    GrCloudData* cloud;
    const GrCloudStepInput* input;
    bool boundsSet;
};

float U1(RandState* rand) {
    return RandUnitFloat(rand);
}

float U0(RandState* rand) {
    return static_cast<float>(RandNext(rand)) * 4.6566106e-10f;
}

float Draw(GrCloudData* cloud, const RandSpread& range) {
    if (range.spread == 0)
        return range.base;
    return range.base + RandUnitFloatBelow1(&cloud->rangeRand) * range.spread;
}

bool IsSet(const RandSpread& range) {
    return range.base != 0 || range.spread != 0;
}

// A point of the radius range's shell (or ball when only the spread is set).
Vec3 ShellPoint(GrCloudData* cloud, const RandSpread& radius) {
    RandState* rand = &cloud->rangeRand;
    if (radius.base != 0) {
        Vec3 d;
        float len2;
        do {
            d = {2 * U1(rand) - 1, 2 * U1(rand) - 1, 2 * U1(rand) - 1};
            len2 = LengthSq(d);
        } while (!(len2 > 0 && len2 <= 1));
        return Mul(d, Draw(cloud, radius) / std::sqrt(len2));
    }
    if (radius.spread != 0) {
        const float s = radius.spread;
        Vec3 p;
        do {
            p = {s * (2 * U1(rand) - 1), s * (2 * U1(rand) - 1), s * (2 * U1(rand) - 1)};
        } while (LengthSq(p) > s * s);
        return p;
    }
    return {0, 0, 0};
}

void Remove(GrCloudEmitter& emitter, uint32_t index) {
    ASSERTMSG(emitter.particleCount > 0, "*particleCount > 0");
    --emitter.particleCount;
    emitter.particles[index] = emitter.particles[emitter.particleCount];
}

struct Contact {
    Vec3 p, v, o, ov;
};

// One obstacle in its local frame; false when the particle is killed.
bool CollideObstacle(const GrObstacleData& ob, GrCloudParticle& particle, Contact& c, float dt) {
    Vec3 P = MathTransformPoint(ob.inverse, c.p);
    Vec3 V = Rotate(ob.inverse, c.v);
    Vec3 O = MathTransformPoint(ob.inverse, c.o);
    const Vec3 OV = Rotate(ob.inverse, c.ov);
    const bool firstStep = !(particle.life < particle.lifetime);
    const bool changed = (ob.flags & GR_OBSTACLE_FLAG_CHANGED) != 0;
    if (ob.type == GR_OBSTACLE_SPHERE) {
        const float R = ob.shape.radius;
        const float d2 = LengthSq(P);
        if (d2 < R * R) {
            if (ob.response == GR_OBSTACLE_KILL)
                return false;
            const float d = std::sqrt(d2);
            // A particle at the very centre is pushed along +z.
            const Vec3 dir = d > 0 ? Mul(P, 1 / d) : Vec3{0, 0, 1};
            const Vec3 push = Mul(dir, R - d);
            const bool wasInside = LengthSq(O) < R * R;
            Vec3 w = push;
            switch (ob.response) {
            case GR_OBSTACLE_BOUNCE: {
                P = Add(P, push);
                const Vec3 n = Normalized(P);
                V = Sub(V, Mul(n, 2 * Dot(V, n)));
                O = P;
                if (wasInside && !firstStep && !changed && dt > 0)
                    V = Add(V, Mul(push, 1 / (5 * dt)));
                break;
            }
            case GR_OBSTACLE_STICK:
                particle.flags |= GR_CLOUD_PARTICLE_STUCK;
                [[fallthrough]];
            case GR_OBSTACLE_SLIDE:
                P = Add(P, push);
                O = P;
                break;
            case GR_OBSTACLE_ATTRACT: {
                const float age = particle.lifetime > 0 ? 1 - particle.life / particle.lifetime : 1;
                const float t = std::fmax(std::fmin(R > 0 ? d / R : 1, 1.0f), age);
                const Vec3 target = particle.life > 0 ? Mul(P, -1 / particle.life) : Vec3{0, 0, 0};
                V = Add(V, Mul(Sub(target, V), t));
                w = P;
                break;
            }
            default:  // pass
                w = P;
                break;
            }
            if (ob.gravityCoef != 0 && d > 0)
                V = Sub(V, Mul(w, dt * ob.gravityCoef / d));
            if (ob.dragCoef != 0) {
                const Vec3 damped = Mul(V, 1 - ob.dragCoef * dt);
                V = Dot(damped, V) < 0 ? Vec3{0, 0, 0} : damped;
            }
        }
    } else if (ob.type == GR_OBSTACLE_PLANE) {
        if (P.z <= 0 || std::fabs(P.x) > ob.shape.length || std::fabs(P.y) > ob.shape.width)
            return true;
        float travel, depth;
        if (O.z > 0) {
            const float z = MathTransformPoint(ob.inverse, ob.previous).z;
            const float L = 1.1f * z + 1;
            if ((P.z > L && O.z > L) || ob.response == GR_OBSTACLE_PASS)
                return true;
            travel = std::sqrt(LengthSq(Sub(P, O)));
            depth = P.z;
            P.z = 0;
            O = P;
        } else {
            const float t = P.z / (P.z - O.z);
            const Vec3 C = Add(Mul(O, t), Mul(P, 1 - t));
            V = Add(Mul(OV, t), Mul(V, 1 - t));
            travel = std::sqrt(LengthSq(Sub(P, C)));
            depth = 0;
            P = O = C;
        }
        bool stuck = false;
        switch (ob.response) {
        case GR_OBSTACLE_BOUNCE:
            V.z = -std::fabs(V.z);
            break;
        case GR_OBSTACLE_KILL:
            return false;
        case GR_OBSTACLE_SLIDE:
            V.z = 0;
            break;
        case GR_OBSTACLE_STICK:
            particle.flags |= GR_CLOUD_PARTICLE_STUCK;
            stuck = true;
            break;
        default:
            break;
        }
        if (!stuck && travel != 0)
            P = Add(P, Mul(Normalized(V), travel));
        if (depth != 0 && !firstStep && !changed && dt > 0)
            V.z -= depth / (5 * dt);
        if (ob.dragCoef != 0) {
            const Vec3 damped = Mul(V, 1 - ob.dragCoef * dt);
            V = Dot(damped, V) < 0 ? Vec3{0, 0, 0} : damped;
        }
    }
    c.p = MathTransformPoint(ob.transform, P);
    c.v = Rotate(ob.transform, V);
    c.o = MathTransformPoint(ob.transform, O);
    c.ov = c.v;
    return true;
}

bool Collide(const Step& step, const GrCloudEmitter& emitter, GrCloudParticle& particle, const Vec3& oldPos,
             const Vec3& oldVel, float dt) {
    const GrCloudObstacleBuffer& buffer = step.input->obstacleBuffer;
    if (!buffer.obstacleCount)
        return true;
    const bool local = (particle.flags & GR_CLOUD_FLAG_LOCAL) != 0;
    Contact c = {particle.position, particle.velocity, oldPos, oldVel};
    if (local) {
        c.p = MathTransformPoint(emitter.transform, c.p);
        c.o = MathTransformPoint(emitter.transform, c.o);
        c.v = Rotate(emitter.transform, c.v);
        c.ov = Rotate(emitter.transform, c.ov);
    }
    struct Range {
        uint32_t flag, first, count;
    };
    const Range ranges[3] = {{GR_CLOUD_FLAG_COLLIDE_OWN, 0, buffer.ownCount},
                             {GR_CLOUD_FLAG_COLLIDE_EXTERNAL, buffer.ownCount, buffer.externalCount},
                             {GR_CLOUD_FLAG_COLLIDE_SCENE, buffer.ownCount + buffer.externalCount, buffer.sceneCount}};
    for (const Range& range : ranges) {
        if (!(particle.flags & range.flag))
            continue;
        for (uint32_t i = range.first; i < range.first + range.count; ++i) {
            const GrObstacleData& ob = buffer.buffer[i];
            if (!(ob.affinity & emitter.affinity) || (ob.flags & GR_OBSTACLE_FLAG_DISABLED))
                continue;
            if (!CollideObstacle(ob, particle, c, dt))
                return false;
        }
    }
    if (local) {
        particle.position = MathTransformPoint(emitter.inverseTransform, c.p);
        particle.velocity = Rotate(emitter.inverseTransform, c.v);
    } else {
        particle.position = c.p;
        particle.velocity = c.v;
    }
    return true;
}

void MergeBounds(Step& step, const Vec3& p, float r) {
    GrCloudState& s = *step.cloud->state;
    const Vec3 lo = {p.x - r, p.y - r, p.z - r}, hi = {p.x + r, p.y + r, p.z + r};
    if (!step.boundsSet) {
        s.boundsMin = lo;
        s.boundsMax = hi;
        step.boundsSet = true;
        step.cloud->flags |= GR_CLOUD_DATA_BOUNDS_VALID;
        return;
    }
    s.boundsMin = {std::fmin(s.boundsMin.x, lo.x), std::fmin(s.boundsMin.y, lo.y), std::fmin(s.boundsMin.z, lo.z)};
    s.boundsMax = {std::fmax(s.boundsMax.x, hi.x), std::fmax(s.boundsMax.y, hi.y), std::fmax(s.boundsMax.z, hi.z)};
}

void UpdateParticle(Step& step, GrCloudEmitter& emitter, uint32_t index, float dt) {
    GrCloudParticle& p = emitter.particles[index];
    const GrCloudEmitterAdvance& a = *emitter.advance;
    const GrCloudStepInput& in = *step.input;
    if (p.life - dt <= 0) {
        Remove(emitter, index);
        return;
    }
    if (p.flags & GR_CLOUD_PARTICLE_STUCK) {
        p.life -= dt;
        return;
    }
    const Vec3 oldPos = p.position, oldVel = p.velocity;
    const bool local = (p.flags & GR_CLOUD_FLAG_LOCAL) != 0;
    Vec3 acc = p.acceleration;
    if (a.windInfluence != 0 && !IsZero(in.windDirection)) {
        Vec3 d = local ? Rotate(emitter.inverseTransform, in.windDirection) : in.windDirection;
        if (emitter.flags & GR_CLOUD_FLAG_FLAT_WIND)
            d.z = 0;
        const float target = a.windInfluence * in.windSpeed;
        const Vec3& v = p.velocity;
        if (std::fabs(v.x) <= 1e-4f && std::fabs(v.y) <= 1e-4f && std::fabs(v.z) <= 1e-4f) {
            acc = Add(acc, Mul(d, target));
        } else {
            const float dd = LengthSq(d);
            const Vec3 q = dd < 1e-12f ? Vec3{0, 0, 0} : Mul(d, Dot(v, d) / dd);
            if (LengthSq(q) < target * target)
                acc = Add(acc, Sub(Mul(d, target), q));
        }
    }
    p.position = Add(p.position, Add(Mul(p.velocity, dt), Mul(acc, dt * dt / 2)));
    p.velocity = Add(p.velocity, Mul(acc, dt));
    const float k = step.cloud->state->drag + a.drag;
    if (k != 0) {
        const Vec3 damped = Mul(p.velocity, 1 - k * dt);
        if (Dot(damped, p.velocity) >= 1e-4f)
            p.velocity = damped;
        else
            p.velocity = Mul(Normalized(p.velocity), 1e-4f);
    }
    p.scale.x += p.scaleRate.x * dt;
    p.scale.y += p.scaleRate.y * dt;
    if (a.rotationDrag != 0) {
        const float r = (1 - a.rotationDrag * dt) * p.rotationRate;
        p.rotationRate = r * p.rotationRate >= 0 ? r : 0;
    }
    p.rotation += p.rotationRate * dt;
    if (step.cloud->state->obstacleUse && (p.flags & 0x7000) && !Collide(step, emitter, p, oldPos, oldVel, dt)) {
        Remove(emitter, index);
        return;
    }
    if (!local) {
        p.worldPosition = p.position;
        p.worldVelocity = p.velocity;
    } else {
        p.worldPosition = MathTransformPoint(emitter.transform, p.position);
        p.worldVelocity = Rotate(emitter.transform, p.velocity);
    }
    const float z = p.worldPosition.z;
    if (((emitter.emitterFlags & GR_CLOUD_EMITTER_CULL_POSITIVE_Z) && z > 0) ||
        ((emitter.emitterFlags & GR_CLOUD_EMITTER_CULL_NEGATIVE_Z) && z <= 0)) {
        Remove(emitter, index);
        return;
    }
    MergeBounds(step, p.worldPosition, std::fmax(p.scale.x, p.scale.y));
    p.life -= (p.flags & GR_CLOUD_FLAG_WIND_AGES) ? dt * (1 + in.windSpeed / 1000) : dt;
}

void TrackEmitter(GrCloudEmitter& emitter, float dt) {
    GrCloudEmitterAdvance& a = *emitter.advance;
    a.position = Translation(emitter.transform);
    a.velocity = Mul(Sub(a.position, a.prevPosition), 1 / dt);
    a.prevPosition = a.position;
    a.prevVelocity = a.velocity;
}

// The radial term of a distance range; nothing at the origin.
Vec3 Radial(const Vec3& position, const RandSpread& range, const RandSpread& speed) {
    const float d = std::sqrt(LengthSq(position));
    if (!(d > 0))
        return {0, 0, 0};
    const float s = GrCloudRemap(range.base, range.base + range.spread, d, speed.base, speed.base + speed.spread);
    return Mul(position, s / d);
}

Vec3 DrawDirection(GrCloudData* cloud, const RandSpread (&ranges)[4]) {
    const Vec3 d = {Draw(cloud, ranges[0]), Draw(cloud, ranges[1]), Draw(cloud, ranges[2])};
    return Mul(Normalized(d), Draw(cloud, ranges[3]));
}

void Spawn(Step& step, GrCloudEmitter& emitter, float dt) {
    GrCloudData* cloud = step.cloud;
    GrCloudEmitterAdvance& a = *emitter.advance;
    const GrCloudStepInput& in = *step.input;
    RandState* rand = &cloud->stepRand;

    a.position = Translation(emitter.transform);
    a.velocity = Mul(Sub(a.position, a.prevPosition), 1 / dt);

    Vec3 cloudAccel = {0, 0, 0}, cloudVel = {0, 0, 0}, inheritVel = {0, 0, 0};
    const float* e = emitter.transform.m;
    const float k = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const bool local = (emitter.flags & GR_CLOUD_FLAG_LOCAL) != 0;
    if (!(emitter.flags & GR_CLOUD_FLAG_NO_CLOUD_MOTION)) {
        cloudAccel = Mul(cloud->state->acceleration, k);
        cloudVel = Mul(cloud->state->velocity, k);
        if (local) {
            cloudAccel = Rotate(emitter.inverseTransform, cloudAccel);
            cloudVel = Rotate(emitter.inverseTransform, cloudVel);
        }
    }
    if (IsSet(a.velocityInherit)) {
        inheritVel = Mul(a.velocity, Draw(cloud, a.velocityInherit));
        if (local)
            inheritVel = Rotate(emitter.inverseTransform, inheritVel);
    }
    const bool onPath = !local && !(emitter.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT);

    float ds = dt;
    if (emitter.emitterFlags & (GR_CLOUD_EMITTER_EMIT_BY_SPEED | GR_CLOUD_EMITTER_EMIT_BY_WIND)) {
        float s = 0;
        if (emitter.emitterFlags & GR_CLOUD_EMITTER_EMIT_BY_SPEED)
            s = std::sqrt(LengthSq(Sub(a.position, a.prevPosition))) / dt;
        if (emitter.emitterFlags & GR_CLOUD_EMITTER_EMIT_BY_WIND)
            s += in.windSpeed;
        ds = dt * GrCloudRemap(a.spawnWindSpeed[0], a.spawnWindSpeed[1], s, a.spawnWindEmit[0], a.spawnWindEmit[1]);
    }
    if (ds < 1e-6f)
        return;

    const float old = a.spawnTimer;
    a.spawnTimer += ds;
    const bool isShort = a.spawnPeriod > ds;
    const bool oneShot = (emitter.emitterFlags & GR_CLOUD_EMITTER_ONE_SHOT) != 0;
    const bool mayFire = a.spawnPeriod > 0 &&
                         (!oneShot || ((emitter.state & GR_CLOUD_STATE_REARMED) && !emitter.particleCount));
    if (mayFire) {
        if (oneShot) {
            a.spawnTimer = a.spawnPeriod;
            emitter.state &= ~GR_CLOUD_STATE_REARMED;
        }
        // The emitter's path this step, from where it was to where it is.
        HermiteSegment path;
        HermiteSegmentInit(&path, a.prevPosition, a.position, Mul(a.prevVelocity, dt), Mul(a.velocity, dt));
        const GrCloudBoneBuffer& bones = in.boneBuffer;
        const bool radiusSet = IsSet(a.spawnRadius);
        // No more events than particles can ever fit: a huge emission
        // factor or a tiny period from the data cannot hold the step.
        const float eventCap = a.spawnPeriod * 65536.0f;
        if (a.spawnTimer > eventCap)
            a.spawnTimer = eventCap;
        const float b = a.spawnRadius.base, m = a.spawnRadius.base + a.spawnRadius.spread;
        // Group members tried this step, bounded like the events: skipped
        // members cost a draw each.
        uint32_t tries = 0;
        while (a.spawnTimer >= a.spawnPeriod) {
            a.spawnTimer -= a.spawnPeriod;
            const float u = U1(rand);
            if (!(u <= a.spawnProbability) || emitter.particleCount >= a.maxParticleCount) {
                if (oneShot)
                    break;
                continue;
            }
            const float frac = isShort ? (a.spawnPeriod - old) / ds : (ds - a.spawnTimer) / ds;
            const float groupDraw = Draw(cloud, a.spawnGroupSize);
            const int32_t n = groupDraw > 0 ? static_cast<int32_t>(std::fmin(groupDraw, 65535.0f)) : 0;
            for (int32_t g = 0; g < n && tries < GROUP_TRIES_MAX; ++g, ++tries) {
                if (emitter.particleCount >= a.maxParticleCount)
                    break;
                const float life = Draw(cloud, a.lifetime);
                if (a.spawnTimer > life)
                    continue;
                ASSERTMSG(emitter.particleCount < a.maxParticleCount,
                          "emitter.particleCount < advance.maxParticleCount");
                const uint32_t index = emitter.particleCount++;
                GrCloudParticle& p = emitter.particles[index];
                p = {};
                p.lifetime = p.life = life * a.ageScale;
                cloud->state->maxRemainingLife = std::fmax(cloud->state->maxRemainingLife, p.life);
                p.flags = emitter.flags;
                p.random = static_cast<uint8_t>(RandNext(rand));
                Vec3 o = {0, 0, 0};
                if (onPath) {
                    Vec3 onCurve;
                    HermiteSegmentEval(path, frac, &onCurve);
                    o = Rotate(emitter.inverseTransform, Sub(onCurve, a.position));
                }
                Vec3 pos = o;
                switch (a.shape) {
                case GR_CLOUD_SHAPE_TUBE:
                    if (radiusSet) {
                        pos.z = o.z - U0(rand) * m;
                        const float angle = U0(rand) * TWO_PI;
                        pos.x = o.x + b * std::cos(angle);
                        pos.y = o.y + b * std::sin(angle);
                    }
                    break;
                case GR_CLOUD_SHAPE_RING:
                    if (radiusSet) {
                        const float angle = U1(rand) * TWO_PI;
                        const float r = Draw(cloud, a.spawnRadius);
                        pos = Add(o, {r * std::cos(angle), r * std::sin(angle), 0});
                    }
                    break;
                case GR_CLOUD_SHAPE_CYLINDER:
                    if (radiusSet) {
                        pos.x = o.x + U0(rand) * m;
                        float dx, dy;
                        do {
                            dx = 2 * U1(rand) - 1;
                            dy = 2 * U1(rand) - 1;
                        } while (dx * dx + dy * dy > 1);
                        pos.y = o.y + b * dx;
                        pos.z = o.z + b * dy;
                    }
                    break;
                case GR_CLOUD_SHAPE_RECT:
                    if (radiusSet) {
                        const float x = m * (2 * U1(rand) - 1);
                        const float y = b * (2 * U1(rand) - 1);
                        pos = Add(o, {x, y, 0});
                    }
                    break;
                case GR_CLOUD_SHAPE_BONES:
                case GR_CLOUD_SHAPE_BONES_ATTACHED:
                    if (bones.segmentCount && bones.segments) {
                        const uint32_t i = RandRange(rand, 0, bones.segmentCount - 1);
                        const GrCloudBoneSegment& seg = bones.segments[i];
                        const Vec3 w = Add(seg.start, Mul(Sub(seg.end, seg.start), U1(rand)));
                        pos = MathTransformPoint(emitter.inverseTransform, w);
                        if (radiusSet)
                            pos = Add(pos, ShellPoint(cloud, a.spawnRadius));
                    }
                    break;
                case GR_CLOUD_SHAPE_SPHERE:
                    pos = Add(o, ShellPoint(cloud, a.spawnRadius));
                    break;
                default:
                    AssertFail("No valid case for switch variable 'emitter.shape'", __FILE__, __LINE__);
                }
                p.position = pos;
                p.acceleration = DrawDirection(cloud, a.accelerationRange);
                if ((a.accelerationDistSpeed.base != 0 || a.accelerationDistSpeed.base + a.accelerationDistSpeed.spread != 0))
                    p.acceleration = Add(p.acceleration, Radial(p.position, a.accelerationDistRange, a.accelerationDistSpeed));
                if (IsSet(a.velocityRange[0]) || IsSet(a.velocityRange[1]) || IsSet(a.velocityRange[2]))
                    p.velocity = DrawDirection(cloud, a.velocityRange);
                if ((a.velocityDistSpeed.base != 0 || a.velocityDistSpeed.base + a.velocityDistSpeed.spread != 0))
                    p.velocity = Add(p.velocity, Radial(p.position, a.velocityDistRange, a.velocityDistSpeed));
                p.rotation = Draw(cloud, a.rotationInitial);
                p.rotationRate = Draw(cloud, a.rotationChange);
                if (emitter.flags & GR_CLOUD_FLAG_RANDOM_SPIN)
                    p.rotationRate *= std::nearbyint(U1(rand)) == 0 ? -1.0f : 1.0f;
                p.scale.x = Draw(cloud, a.scaleInitial[0]);
                p.scaleRate.x = Draw(cloud, a.scaleChange[0]);
                if (emitter.flags & GR_CLOUD_FLAG_UNIFORM_SCALE) {
                    p.scale.y = p.scale.x;
                    p.scaleRate.y = p.scaleRate.x;
                } else {
                    p.scale.y = Draw(cloud, a.scaleInitial[1]);
                    p.scaleRate.y = Draw(cloud, a.scaleChange[1]);
                }
                if (!local) {
                    p.position = MathTransformPoint(emitter.transform, p.position);
                    p.velocity = Add(Add(Rotate(emitter.transform, p.velocity), cloudVel), inheritVel);
                    p.acceleration = Add(Rotate(emitter.transform, p.acceleration), cloudAccel);
                    p.scale = {p.scale.x * k, p.scale.y * k};
                    p.scaleRate = {p.scaleRate.x * k, p.scaleRate.y * k};
                } else {
                    p.acceleration = Add(p.acceleration, cloudAccel);
                    p.velocity = Add(Add(p.velocity, cloudVel), inheritVel);
                }
                UpdateParticle(step, emitter, index, a.spawnTimer);
            }
            if (oneShot)
                break;
        }
        s_groupTries.fetch_add(tries, std::memory_order_relaxed);
    }
    a.prevPosition = a.position;
    a.prevVelocity = a.velocity;
}

}  // namespace

uint64_t GrCloudGroupTriesForTest() {
    return s_groupTries.load(std::memory_order_relaxed);
}

void GrCloudJobAdvance(const GrCloudStepInput& input) {
    GrCloudData* cloud = input.cloudData;
    const float dt = input.dt;
    GrCloudState& s = *cloud->state;
    s.maxRemainingLife = std::fmax(s.maxRemainingLife - dt, 0.0f);
    s.boundsMin = {INFINITY, INFINITY, INFINITY};
    s.boundsMax = {-INFINITY, -INFINITY, -INFINITY};
    Step step = {cloud, &input, false};
    uint32_t total = 0;
    for (uint32_t i = cloud->emitterCapacity; i-- > 0;) {
        ASSERTMSG(i < cloud->emitterCapacity, "index < cloudData->emitterCapacity");
        GrCloudEmitter& emitter = cloud->emitters[i];
        for (uint32_t j = emitter.particleCount; j-- > 0;)
            UpdateParticle(step, emitter, j, dt);
        if (emitter.state & GR_CLOUD_STATE_INACTIVE)
            TrackEmitter(emitter, dt);
        else
            Spawn(step, emitter, dt);
        total += emitter.particleCount;
    }
    cloud->particleCount = static_cast<uint16_t>(total > 0xFFFF ? 0xFFFF : total);
}

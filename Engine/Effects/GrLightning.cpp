/*
 * Grows lightning bolts along trees of nodes and draws each one as a jittered ribbon turned toward
 * the view. A definition holds the settings, nodes and active roots; its index also picks its
 * record in the shared data and is stored in its live bolts. Advance ages and removes bolts, moves
 * their points, sets the bounds, then lets each definition fire, which walks from its roots and
 * adds a bolt per leaf reached. Output reads the same records and writes vertices and indices.
 * Bolt space is reserved ahead, so RecalcBoltCapacity has to run once roots, children, group range
 * and period are in place.
 */
#include "Engine/Effects/GrLightning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"

namespace {

constexpr float TWO_PI = 6.2831855f;
// Upper limit for ids, paths, bolts, vertices and indices, since their counts are stored in 16
// bits.
constexpr uint32_t MAX_WORD = 0xFFFF;

using namespace EffectsMath;

// Has no 1e-6 cutoff, unlike EffectsMath::Normalized: a vector of length 1e-7 still comes out at
// unit length. A zero or NaN length gives the zero vector.
inline Vec3 Unit(const Vec3& v) {
    const float len = Length(v);
    return len > 0 ? Mul(v, 1 / len) : Vec3{0, 0, 0};
}

// Turns a minimum and maximum into a base and a width, so {2, 5} becomes {2, 3}.
RandSpread Range(const float range[2]) {
    return {range[0], range[1] - range[0]};
}

// Points sampled along each bolt of a definition: two before the segment
// count is set.
uint32_t SampledPoints(const GrLightningPathData& d) {
    // The floor of two keeps the 1 / (N - 1) step in the output finite and gives a bolt at least
    // one quad.
    return d.pointCount < 2 ? 2u : d.pointCount;
}

// Ids of lightning records: the last freed first, else the next.
TFArray<uint16_t> s_freeIds;
uint32_t s_nextId;

// An id returns to the free list when its system is destroyed. 0xFFFF is still handed out; the
// assert fires on the next fresh id after it.
uint16_t TakeId() {
    if (s_freeIds.Count())
        return s_freeIds.Pop();
    ASSERTMSG(s_nextId <= MAX_WORD, "lightning ids <= MAX_WORD");
    return static_cast<uint16_t>(s_nextId++);
}

// SetPreset shifts the result into a 5-bit field without masking it, so MATH_CURVE_COUNT must stay
// at or below 32.
uint32_t CheckedPreset(uint32_t preset, const char* what) {
    if (preset < MATH_CURVE_COUNT)
        return preset;
    LogPrintf(LOG_ERROR, "Lightning: %s preset %u does not exist; preset 0 is used", what, preset);
    return 0;
}

class CGrLightningSystem;
class CGrLightningPath;

// One joint of a bolt tree. The path that created it owns it, while m_children holds plain links.
// Live bolts point at m_transform, so a node has to outlast the bolts that run through it.
class CGrLightningNode final : public IGrLightningNode {
public:
    // Adding the same child twice has no effect, but a node may hang under several parents. Loops
    // are not detected here; the depth limit in Spawn and CountLeavesFrom is what ends the
    // recursion.
    void AddChild(IGrLightningNode* node) override {
        CGrLightningNode* child = static_cast<CGrLightningNode*>(node);
        for (CGrLightningNode* c : m_children)
            if (c == child)
                return;
        m_children.Add(child);
    }
    // Replaces the whole word, including the disabled bit that SetEnabled edits.
    void SetFlags(uint32_t flags) override { m_flags = flags; }
    void SetProbability(float percent) override { m_probability = percent / 100; }
    void SetShape(uint32_t shape) override {
        if (shape > 2) {
            // The bad value is kept: the default branch in AddBolt then leaves the offset at zero.
            LogPrintf(LOG_ERROR, "Lightning: node shape %u does not exist; its points sit on the node", shape);
        }
        m_shape = shape;
    }
    void SetRadius(const float range[2]) override { m_radius = Range(range); }
    // Live bolts read this matrix through a pointer, so those that follow the node move at the
    // next Advance.
    void SetTransform(const Mat34& transform) override { m_transform = transform; }
    void SetEnabled(bool on) override {
        if (on)
            m_flags &= ~GR_LIGHTNING_NODE_DISABLED;
        else
            m_flags |= GR_LIGHTNING_NODE_DISABLED;
    }
    void SetRoot(bool on) override;
    void SetUpdatePos(float updatePos) override { m_updatePos = updatePos; }

    bool Enabled() const { return !(m_flags & GR_LIGHTNING_NODE_DISABLED); }

    CGrLightningPath* m_owner = nullptr;
    TFArray<CGrLightningNode*> m_children;
    // 0 puts the point on a circle in the node's xy plane, 1 uses a random vector with z folded to
    // the negative side, 2 uses the random vector as it is.
    uint32_t m_shape = 2;
    RandSpread m_radius = {0, 0};
    Mat34 m_transform = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    uint32_t m_flags = 0;
    // Tested in Spawn for each enabled child of this node, not for the node itself; a root is
    // tested against the path's probability.
    float m_probability = 1;
    // 1 or more follows the node, 0 or less stays where the bolt was spawned, and values between
    // blend the two. It is copied at spawn, so a change reaches new bolts only.
    float m_updatePos = 1;
};

class CGrLightningSystem final : public IGrLightningSystem, public CIGrDynaset {
public:
    CGrLightningSystem(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken);
    ~CGrLightningSystem() override;

    // One count: the dynaset's.
    void Release() override { CIGrDynaset::Release(); }
    void AddRef() override { CIGrDynaset::AddRef(); }
    uint32_t GetRefCount() const override { return CIGrDynaset::GetRefCount(); }

    IGrLightningBolt* CreateBolt() override;
    void Advance(float dt) override;
    CIGrDynaset* GetDynaset() override { return this; }
    float GetMaxRemainingLife() const override { return m_maxRemaining; }
    void RecalcBoltCapacity() override;
    void SetFlags(uint32_t flags) override { m_flags = flags; }
    uint32_t GetFlags() const override { return m_flags; }

    uint32_t GetVertexFormat() const override { return m_fvf; }
    // Output asserts that the requested format equals m_fvf, so a nonzero result here means Output
    // can't be called with that format.
    uint32_t NeedsConversion(uint32_t requestedFvf) const override { return requestedFvf != m_fvf; }
    const void* GetRenderData() override { return GrLightningGetData(this); }
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs& args, uint32_t* converted) override;
    uint32_t GetIndexCount() const override { return m_data.indexCount; }
    uint32_t GetVertexCount() const override { return m_data.vertexCount; }

    void DebugDraw(CGrDebugModel* drawer) const override;

    // Walks on from the node at stack[depth] and spawns a bolt at each leaf
    // reached; false when no further bolt fits (bolt space or 16-bit
    // geometry).
    bool Spawn(CGrLightningPath& path, CGrLightningNode** stack, uint32_t depth, float offset);
    bool AddBolt(CGrLightningPath& path, CGrLightningNode* const* nodes, uint32_t count, float offset);
    void Fire(CGrLightningPath& path, float dt);
    void RemoveBolt(uint32_t index);
    void RecountGeometry();

    uint32_t m_debugToken;
    uint32_t m_flags = 0;
    // Index i here, record i in m_data.paths and a bolt's definition number i all mean the same
    // path, so entries must not be reordered.
    std::vector<CGrLightningPath*> m_paths;
    // Longest time left among bolts of repeating definitions, taken before the new bolts of the
    // same Advance are fired.
    float m_maxRemaining = 0;
    uint32_t m_fvf;
    RandState m_spawnRand;
    // Reseeded from the bolt's own seed before each bolt is drawn, so a shape holds from one
    // output to the next until its seed changes.
    RandState m_outputRand;
    GrLightningData m_data = {};
};

// A definition that spawns bolts, not a single live bolt. Geometry reads its settings through
// m_data, a record in the system's array, so a setting that affects drawing directly must be
// written there; timing and spawn odds stay in this object.
class CGrLightningPath final : public IGrLightningBolt {
public:
    CGrLightningPath(CGrLightningSystem* system, uint32_t index, GrLightningPathData* data)
        : m_index(index), m_data(data), m_system(system) {
        *data = {};
        data->colorFalloff[1] = 1;
        for (uint32_t i = 0; i < 3; ++i)
            data->colorBegin[i] = data->colorEnd[i] = 0xFFFFFFFF;
        data->groupRange[0] = data->groupRange[1] = 1;
        data->colorRate = 1;
        data->texRange[1] = 1;
        data->texScale = 1;
        data->thicknessRange[0] = data->thicknessRange[1] = 1;
        // Below two until SetNumSegments is called; SampledPoints treats it as two.
        data->pointCount = 1;
    }
    ~CGrLightningPath() {
        for (CGrLightningNode* node : m_nodes)
            delete node;
    }

    // Takes effect in two steps: the next Advance sets the bolts' remaining time to zero, and the
    // one after removes them. Bolts fired in that first Advance come after the marking and
    // survive.
    void KillBolts() override { m_state |= 1; }
    IGrLightningNode* CreateNode() override {
        CGrLightningNode* node = new CGrLightningNode;
        node->m_owner = this;
        m_nodes.Add(node);
        return node;
    }
    void SetColors(const uint32_t begin[3], const uint32_t end[3]) override {
        std::memcpy(m_data->colorBegin, begin, 12);
        std::memcpy(m_data->colorEnd, end, 12);
    }
    void SetColorFalloff(const float range[2]) override { std::memcpy(m_data->colorFalloff, range, 8); }
    // The period is a fraction of the bolt's life, not seconds: 0.5 gives a rate of 2, one swing
    // out and one back. Zero holds the colour at phase 0.
    void SetColorPeriod(float period) override { m_data->colorRate = period != 0 ? 1 / period : 0; }
    void SetEnabled(bool on) override {
        if (on) {
            // Bit 2 marks a one-shot that has already fired. Enabling it again does nothing until
            // a disabling call has cleared the bit, so repeated enable calls don't refire it.
            if (!(m_state & 2))
                m_data->flags &= ~GR_BOLT_STOPPED;
        } else {
            m_state &= ~2u;
            m_data->flags |= GR_BOLT_STOPPED;
        }
    }
    // Replaces the whole word, so a call made after SetEnabled or SetFlipbook must carry the
    // stopped and random-start bits along. Fire-once also enters the capacity estimate, which is
    // not redone here.
    void SetFlags(uint32_t flags) override { m_data->flags = flags; }
    void SetFlipbook(bool randomStart, uint32_t columns, uint32_t start, uint32_t count, float fps) override {
        if (randomStart)
            m_data->flags |= GR_BOLT_FLIPBOOK_RANDOM;
        else
            m_data->flags &= ~GR_BOLT_FLIPBOOK_RANDOM;
        // Zero columns or a zero count leaves the flipbook off and the full texture range in use;
        // both are divisors in FrameCell.
        m_data->flipbookColumns = columns;
        m_data->flipbookStart = start;
        m_data->flipbookCount = count;
        m_data->flipbookFps = fps;
    }
    void SetGroupRange(const float range[2]) override { std::memcpy(m_data->groupRange, range, 8); }
    // Stored as seconds between reseeds: 20 becomes 0.05, and 0 turns flicker off.
    void SetFps(float fps) override { m_flickerInterval = fps != 0 ? 1 / fps : 0; }
    // Slots come in three groups of eight, for start, middle and end of the bolt: four channels of
    // the begin colour, then four of the end colour. Slot 13 is group 1, k = 5, so it writes bits
    // 8 to 15 of colorEnd[1]. Slots 24 to 26 set the flicker rate, the last non-null one winning.
    // Null slots leave their value alone.
    void SetAnimated(const float* const values[27]) override {
        static const uint32_t shifts[4] = {16, 8, 0, 24};
        for (uint32_t p = 0; p < 3; ++p)
            for (uint32_t k = 0; k < 8; ++k) {
                const float* v = values[p * 8 + k];
                if (!v)
                    continue;
                const float scaled = *v * 255.0f;
                // Truncated toward zero; out-of-range and NaN values are bounded first.
                const float bounded = scaled > 2147483520.0f    ? 2147483520.0f
                                      : scaled < -2147483520.0f ? -2147483520.0f
                                      : scaled == scaled        ? scaled
                                                                : 0.0f;
                // Keeps the low eight bits and does not clamp to 255: 1.0 gives 255, while 1.5
                // scales to 382 and is stored as 126.
                const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(bounded)) & 0xFFu;
                uint32_t& color = k < 4 ? m_data->colorBegin[p] : m_data->colorEnd[p];
                color = (color & ~(0xFFu << shifts[k & 3])) | (byte << shifts[k & 3]);
            }
        for (uint32_t k = 24; k < 27; ++k)
            if (values[k])
                SetFps(*values[k]);
    }
    void SetLifetime(const float range[2]) override {
        m_lifetime = Range(range);
        // Longer lives mean more bolts alive at once, so the space is estimated again.
        m_system->RecalcBoltCapacity();
    }
    void SetNoise(float noise) override { m_data->noise = noise; }
    void SetNumSegments(uint32_t segments) override {
        if (segments + 1 >= MAX_WORD) {
            LogPrintf(LOG_ERROR, "Lightning: %u segments are too many; %u are used", segments, MAX_WORD - 2);
            segments = MAX_WORD - 2;
        }
        // A bolt has one point more than it has segments: 4 segments give 5 points, and 0 segments
        // are raised to 2 points.
        m_data->pointCount = static_cast<uint16_t>(segments + 1 < 2 ? 2 : segments + 1);
        // Live bolts are sized by their definition's current point count. Without the recount,
        // RemoveBolt would later subtract sizes that were never added.
        m_system->RecountGeometry();
    }
    void SetOpacity(const float range[2]) override { m_opacity = Range(range); }
    void SetOpacityPreset(uint32_t preset) override { SetPreset(0, CheckedPreset(preset, "opacity")); }
    // The floor keeps the division in RecalcBoltCapacity finite and bounds the volley loop in
    // Fire, where the timer gains at most 0.1 s per advance.
    void SetPeriod(float seconds) override { m_period = seconds > 0.001f ? seconds : 0.001f; }
    void SetProbability(float percent) override {
        m_probability = percent / 100;
        m_system->RecalcBoltCapacity();
    }
    void SetTexOffset(float offset) override { m_texOffset = offset; }
    void SetTexRange(const float range[2]) override { std::memcpy(m_data->texRange, range, 8); }
    // The scale divides the texture step in the output, so values near zero fall back to 1.
    // Negative scales pass and run the texture the other way.
    void SetTexScale(float scale) override { m_data->texScale = std::fabs(scale) <= 0.001f ? 1 : scale; }
    void SetTexSpeed(float speed) override { m_data->texSpeed = speed; }
    void SetThicknessRange(const float range[2]) override { std::memcpy(m_data->thicknessRange, range, 8); }
    void SetThicknessPreset(uint32_t preset) override { SetPreset(5, CheckedPreset(preset, "thickness")); }
    void SetType(uint32_t type) override {
        if (type > 1) {
            LogPrintf(LOG_ERROR, "Lightning: bolt type %u does not exist; straight bolts are drawn", type);
            type = 0;
        }
        // presets packs curve numbers in five bits each at 0 (opacity), 5 (thickness) and 10
        // (variance), with the bolt type in three bits from 15.
        m_data->presets = (m_data->presets & ~(7u << 15)) | type << 15;
    }
    void SetVariance(float variance) override { m_data->variance = variance; }
    void SetVariancePreset(uint32_t preset) override { SetPreset(10, CheckedPreset(preset, "variance")); }

    void SetPreset(uint32_t shift, uint32_t preset) {
        m_data->presets = (m_data->presets & ~(31u << shift)) | preset << shift;
    }
    // Leaves reachable from the active roots.
    uint32_t CountLeaves() const {
        // Disabled nodes count too, so enabling them later needs no new estimate. A node with two
        // parents is counted once per route.
        uint32_t leaves = 0;
        for (const CGrLightningNode* node : m_roots)
            leaves += CountLeavesFrom(node, 0);
        return leaves;
    }
    static uint32_t CountLeavesFrom(const CGrLightningNode* node, uint32_t depth) {
        // The depth test ends the walk if the links form a loop.
        if (!node->m_children.Count() || depth >= GR_LIGHTNING_MAX_NODE_COUNT)
            return 1;
        uint32_t n = 0;
        for (const CGrLightningNode* child : node->m_children)
            n += CountLeavesFrom(child, depth + 1);
        return n;
    }

    // Seconds gathered toward the next volley.
    float m_timer = 0;
    RandSpread m_opacity = {1, 0};
    // Bit 1: a kill is waiting for the next Advance. Bit 2: the one-shot has fired.
    uint32_t m_state = 0;
    RandSpread m_lifetime = {0.01f, 0};
    float m_flickerInterval = 0;
    float m_period = 1;
    float m_probability = 1;
    float m_texOffset = 0;
    uint32_t m_index;
    // Points into the system's record array, which is allocated once at full capacity and never
    // moved.
    GrLightningPathData* m_data;
    CGrLightningSystem* m_system;
    TFArray<CGrLightningNode*> m_nodes;
    // The active roots, in the order they were linked.
    std::vector<CGrLightningNode*> m_roots;
};

// Linking twice or unlinking an inactive node changes nothing. Bolts already alive keep running
// after their root is unlinked.
void CGrLightningNode::SetRoot(bool on) {
    std::vector<CGrLightningNode*>& roots = m_owner->m_roots;
    const auto it = std::find(roots.begin(), roots.end(), this);
    if (on && it == roots.end())
        roots.push_back(this);
    else if (!on && it != roots.end())
        roots.erase(it);
}

CGrLightningSystem::CGrLightningSystem(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken)
    : CIGrDynaset(0, GR_DYNASET_TYPE_LIGHTNING), m_debugToken(debugToken), m_fvf(fvf) {
    // The vertices are built from node transforms and are already in world space.
    m_worldSpace = 1;
    m_paths.reserve(pathCapacity);
    // The extra record keeps the request above zero bytes when the capacity is 0.
    m_data.paths = static_cast<GrLightningPathData*>(
        MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrLightningPathData) * (pathCapacity + 1)), 0));
    m_data.pathCapacity = static_cast<uint16_t>(pathCapacity);
    m_data.id = TakeId();
    // Seeded from the object's address, so spawn choices are not repeatable between runs.
    RandSeed(&m_spawnRand, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4));
    RandSeed(&m_outputRand, 0);
}

// The record array goes before the path objects, which is allowed because ~CGrLightningPath
// deletes its nodes and never reads m_data.
CGrLightningSystem::~CGrLightningSystem() {
    for (uint32_t i = 0; i < m_data.boltCount; ++i) {
        MemFree(m_data.bolts[i].points);
        MemFree(m_data.bolts[i].positions);
    }
    MemFree(m_data.bolts);
    MemFree(m_data.paths);
    s_freeIds.Add(m_data.id);
    for (CGrLightningPath* path : m_paths)
        delete path;
}

// Adds a definition, not a live bolt. The system owns it and deletes it in its destructor.
IGrLightningBolt* CGrLightningSystem::CreateBolt() {
    ASSERTMSG(m_data.pathCount < m_data.pathCapacity, "lightning->pathCount < lightning->pathCapacity");
    const uint32_t index = m_data.pathCount++;
    CGrLightningPath* path = new CGrLightningPath(this, index, &m_data.paths[index]);
    m_paths.push_back(path);
    return path;
}

// Estimates how many bolts can be alive at once: leaves times the largest group, times the volleys
// that fit in the longest life plus 0.1 s. With 3 leaves, groups up to 2, a life up to 1 s and a
// period of 0.25 s, 1.1 / 0.25 rounds to 4, so the path asks for 4 * 6 + 1 = 25.
void CGrLightningSystem::RecalcBoltCapacity() {
    uint64_t total = 0;
    for (const CGrLightningPath* path : m_paths) {
        const uint64_t leaves = static_cast<uint64_t>(path->CountLeaves()) *
                                static_cast<uint64_t>(std::ceil(std::fmin(std::fmax(path->m_data->groupRange[1], 0.0f), 65535.0f)));
        if (path->m_data->flags & GR_BOLT_FIRE_ONCE) {
            total += leaves;
        } else {
            const float volleys = std::round(
                (path->m_lifetime.base + path->m_lifetime.spread + 0.1f) / path->m_period);
            total += static_cast<uint64_t>(std::fmin(std::fmax(volleys, 0.0f), 65535.0f)) * leaves + 1;
        }
        if (total > MAX_WORD)
            total = MAX_WORD;
    }
    // The array grows but never shrinks.
    if (total <= m_data.boltCapacity)
        return;
    GrLightningBolt* bolts = static_cast<GrLightningBolt*>(
        MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrLightningBolt) * total), 0));
    // The raw copy hands the point arrays over to the new records, so the old array is freed
    // without freeing them. References into the old array are invalid from here on.
    if (m_data.bolts)
        std::memcpy(bolts, m_data.bolts, sizeof(GrLightningBolt) * m_data.boltCount);
    MemFree(m_data.bolts);
    m_data.bolts = bolts;
    m_data.boltCapacity = static_cast<uint16_t>(total);
}

// Rebuilds both totals from the live bolts. Each takes two vertices per sampled point and six
// indices per segment: 5 points make 10 vertices and 24 indices.
void CGrLightningSystem::RecountGeometry() {
    uint32_t vertices = 0, indices = 0;
    for (uint32_t i = 0; i < m_data.boltCount; ++i) {
        const uint32_t n = SampledPoints(m_data.paths[m_data.bolts[i].definition]);
        vertices += n * 2;
        indices += n * 6 - 6;
    }
    // Bolts that would pass the 16-bit sizes are not kept.
    while ((vertices > MAX_WORD || indices > MAX_WORD) && m_data.boltCount) {
        // Bolts go from the end of the array, which need not be the youngest, because RemoveBolt
        // reorders it.
        const uint32_t n = SampledPoints(m_data.paths[m_data.bolts[m_data.boltCount - 1].definition]);
        vertices -= n * 2;
        indices -= n * 6 - 6;
        MemFree(m_data.bolts[m_data.boltCount - 1].points);
        MemFree(m_data.bolts[m_data.boltCount - 1].positions);
        --m_data.boltCount;
        LogPrintf(LOG_ERROR, "Debug token '0x%x': Lightning geometry passed 65535 vertices; a bolt was dropped",
                  m_debugToken);
    }
    m_data.vertexCount = static_cast<uint16_t>(vertices);
    m_data.indexCount = static_cast<uint16_t>(indices);
}

// Fills the gap with the last bolt, so order is not kept and a caller in a loop must look at the
// same index again. The vacated record still holds old pointers; AddBolt clears it before use.
void CGrLightningSystem::RemoveBolt(uint32_t index) {
    ASSERTMSG(index < m_data.boltCount, "index < lightning->boltCount");
    GrLightningBolt& bolt = m_data.bolts[index];
    const uint32_t n = SampledPoints(m_data.paths[bolt.definition]);
    ASSERTMSG(m_data.vertexCount >= n * 2, "m_data->vertexCount >= (word)vertexCount");
    ASSERTMSG(m_data.indexCount >= n * 6 - 6, "m_data->indexCount >= (word)indexCount");
    m_data.vertexCount = static_cast<uint16_t>(m_data.vertexCount - n * 2);
    m_data.indexCount = static_cast<uint16_t>(m_data.indexCount - (n * 6 - 6));
    MemFree(bolt.points);
    MemFree(bolt.positions);
    bolt = m_data.bolts[--m_data.boltCount];
}

// Bolts fire last, so a new one is not aged by the step that created it, and it enters the bounds,
// the longest remaining life and the largest point count at the next Advance.
void CGrLightningSystem::Advance(float dt) {
    m_maxRemaining = 0;
    // Starts as an inverted box. With no live points it stays inverted, the test after the loop
    // fails and the bounds are cleared.
    Vec3 lo = {INFINITY, INFINITY, INFINITY}, hi = {-INFINITY, -INFINITY, -INFINITY};
    uint16_t maxPoints = 0;
    for (uint32_t i = 0; i < m_data.boltCount;) {
        GrLightningBolt& bolt = m_data.bolts[i];
        bolt.remaining -= dt;
        bolt.flickerAge += dt;
        if (bolt.remaining <= 0) {
            RemoveBolt(i);
            // The index stays put because RemoveBolt has just moved another bolt into this slot.
            continue;
        }
        const CGrLightningPath& path = *m_paths[bolt.definition];
        if (path.m_flickerInterval != 0 && bolt.flickerAge > path.m_flickerInterval) {
            // A new seed gives the ribbon a new jagged shape. The flicker age also drives the
            // flipbook and the texture scroll, so both restart here.
            bolt.seed = RandNext(&m_spawnRand);
            bolt.flickerAge = 0;
        }
        if (!(path.m_data->flags & GR_BOLT_FIRE_ONCE))
            m_maxRemaining = std::fmax(m_maxRemaining, bolt.remaining);
        if (bolt.pointCount > maxPoints)
            maxPoints = bolt.pointCount;
        for (uint32_t p = 0; p < bolt.pointCount; ++p) {
            const GrLightningPoint& point = bolt.points[p];
            const Vec3 now = MathTransformPoint(*point.transform, point.offset);
            // With updatePos 0.25, a point spawned at x = 2 whose node now puts it at x = 10 is
            // drawn at x = 4. At 0 or below, the position written by AddBolt stays.
            if (point.updatePos >= 1)
                bolt.positions[p] = now;
            else if (point.updatePos > 0)
                bolt.positions[p] = Add(point.spawnPosition, Mul(Sub(now, point.spawnPosition), point.updatePos));
            const Vec3& q = bolt.positions[p];
            lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
            hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
        }
        ++i;
    }
    if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)
        GrDynasetSetBoundsMinMax(this, lo, hi, 1);
    else
        GrDynasetClearBounds(this);
    m_data.maxPointCount = maxPoints;
    for (CGrLightningPath* path : m_paths)
        Fire(*path, dt);
}

void CGrLightningSystem::Fire(CGrLightningPath& path, float dt) {
    // Runs before the stopped test, so a stopped definition can still have its bolts killed.
    if (path.m_state & 1) {
        for (uint32_t i = 0; i < m_data.boltCount; ++i)
            if (m_data.bolts[i].definition == path.m_index)
                m_data.bolts[i].remaining = 0;
        path.m_state &= ~1u;
    }
    GrLightningPathData& data = *path.m_data;
    if (data.flags & GR_BOLT_STOPPED)
        return;
    // False once the system is full: the rest of this advance's volleys
    // would only be refused.
    auto volley = [&](float offset) -> bool {
        // Holds the route from the root to the current node. Sibling branches overwrite the deeper
        // entries, and AddBolt reads the route from the front.
        CGrLightningNode* stack[GR_LIGHTNING_MAX_NODE_COUNT];
        for (CGrLightningNode* root : path.m_roots) {
            if (!root->Enabled())
                continue;
            if (!(RandUnitFloat(&m_spawnRand) <= path.m_probability))
                continue;
            const float g = RandSpreadValue(Range(data.groupRange));
            // Truncated, so a drawn 2.9 gives two walks; zero, negative or NaN gives none. Each
            // walk may branch into several bolts.
            const int32_t count = g > 0 ? static_cast<int32_t>(std::fmin(g, 65535.0f)) : 0;
            for (int32_t i = 0; i < count; ++i) {
                stack[0] = root;
                if (!Spawn(path, stack, 0, offset))
                    return false;
            }
        }
        return true;
    };
    if (data.flags & GR_BOLT_FIRE_ONCE) {
        // Both marks are set before the volley, so a one-shot gets a single try even if
        // probability or lack of room yields no bolt.
        path.m_state |= 2;
        data.flags |= GR_BOLT_STOPPED;
        volley(0);
        return;
    }
    const float wait = std::fmax(path.m_period - path.m_timer, 0.0f);
    // After a long stall no more than 0.1 s is made up. From a timer of 0 with a period of 0.04, a
    // step of 0.5 s fires two volleys and leaves about 0.02.
    path.m_timer += std::fmin(dt, 0.1f);
    bool room = true;
    while (path.m_timer > path.m_period) {
        // The timer is drained even when the system is full, so refused volleys don't pile up for
        // the next advance.
        path.m_timer -= path.m_period;
        if (room)
            room = volley(path.m_timer + wait);
    }
}

// Walks depth first and can follow several children, so one call may make several bolts: a root
// with two enabled leaf children and probability 1 gives two. If children are enabled but none
// passes its draw, this branch makes no bolt and still returns true.
bool CGrLightningSystem::Spawn(CGrLightningPath& path, CGrLightningNode** stack, uint32_t depth, float offset) {
    CGrLightningNode* node = stack[depth];
    bool anyEnabled = false;
    // A node whose children are all disabled counts as a leaf, and the bolt ends there.
    for (const CGrLightningNode* child : node->m_children)
        anyEnabled = anyEnabled || child->Enabled();
    if (anyEnabled) {
        // Each enabled child is taken with the node's probability.
        for (CGrLightningNode* child : node->m_children) {
            if (!child->Enabled() || !(RandUnitFloat(&m_spawnRand) <= node->m_probability))
                continue;
            if (depth + 1 >= GR_LIGHTNING_MAX_NODE_COUNT) {
                LogPrintf(LOG_ERROR, "Debug token '0x%x': a lightning path is longer than %u nodes", m_debugToken,
                          GR_LIGHTNING_MAX_NODE_COUNT);
                continue;
            }
            stack[depth + 1] = child;
            if (!Spawn(path, stack, depth + 1, offset))
                return false;
        }
        return true;
    }
    // A root with nowhere to go makes no bolt, since Sample needs at least two positions; that is
    // not a failure, so the volley goes on.
    return depth < 1 || AddBolt(path, stack, depth + 1, offset);
}

bool CGrLightningSystem::AddBolt(CGrLightningPath& path, CGrLightningNode* const* nodes, uint32_t count,
                                 float offset) {
    if (m_data.boltCount >= m_data.boltCapacity) {
        LogPrintf(LOG_ERROR, "Debug token '0x%x': Lightning ran out of space for new bolts.", m_debugToken);
        return false;
    }
    const uint32_t n = SampledPoints(*path.m_data);
    // The index limit is reached first: 10923 points in total for one bolt give 65532 indices but
    // just 21846 vertices.
    if (m_data.vertexCount + n * 2 > MAX_WORD || m_data.indexCount + n * 6 - 6 > MAX_WORD) {
        LogPrintf(LOG_ERROR, "Debug token '0x%x': Lightning geometry would pass 65535 vertices; the bolt is dropped",
                  m_debugToken);
        return false;
    }
    GrLightningBolt& bolt = m_data.bolts[m_data.boltCount++];
    // Wipes stale pointers left by a bolt removed from this slot.
    bolt = {};
    bolt.lifetime = RandSpreadValue(path.m_lifetime);
    // The offset is time the bolt is taken to have lived already. A life of 0.5 with offset 0.1
    // leaves 0.4, so the bolt is first drawn at 20% of its life. If nothing is left, the next
    // Advance removes it.
    bolt.remaining = bolt.lifetime - offset;
    bolt.texOffset = RandUnitFloat(&m_spawnRand) * path.m_texOffset;
    bolt.opacity = RandSpreadValue(path.m_opacity);
    bolt.seed = RandNext(&m_spawnRand);
    bolt.thickness = RandSpreadValue(Range(path.m_data->thicknessRange));
    bolt.definition = static_cast<uint16_t>(path.m_index);
    bolt.pointCount = static_cast<uint16_t>(count);
    // The bolt owns both arrays; they are freed in RemoveBolt, RecountGeometry and the system's
    // destructor.
    bolt.points = static_cast<GrLightningPoint*>(
        MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(GrLightningPoint) * count), 0));
    bolt.positions = static_cast<Vec3*>(MEM_ALLOC_ZERO(GR_EFFECTS_ARENA, static_cast<uint32_t>(sizeof(Vec3) * count), 0));
    for (uint32_t i = 0; i < count; ++i) {
        const CGrLightningNode& node = *nodes[i];
        Vec3 o = {0, 0, 0};
        switch (node.m_shape) {
        case 0: {
            const float angle = TWO_PI * RandUnitFloat(&m_spawnRand);
            o = Mul({std::cos(angle), std::sin(angle), 0}, RandSpreadValue(node.m_radius));
            break;
        }
        case 1:
            RandSpreadVector(node.m_radius, &o.x);
            if (o.z > 0)
                o.z = -o.z;
            break;
        case 2:
            RandSpreadVector(node.m_radius, &o.x);
            break;
        default:  // logged when set
            break;
        }
        GrLightningPoint& point = bolt.points[i];
        point.offset = o;
        // A pointer to the node's live matrix, not a copy, which is how later node movement
        // reaches the bolt.
        point.transform = &node.m_transform;
        point.updatePos = node.m_updatePos;
        // Fills the drawn position at once, so the bolt can be output before its first Advance,
        // and keeps the spawn position for partial following.
        point.spawnPosition = bolt.positions[i] = MathTransformPoint(node.m_transform, o);
    }
    m_data.vertexCount = static_cast<uint16_t>(m_data.vertexCount + n * 2);
    m_data.indexCount = static_cast<uint16_t>(m_data.indexCount + n * 6 - 6);
    return true;
}

// Lines join nodes in the order they were created, not parent to child. Disabled nodes are grey,
// and spheres have a radius of at least 1.
void CGrLightningSystem::DebugDraw(CGrDebugModel* drawer) const {
    if (!drawer)
        return;
    for (const CGrLightningPath* path : m_paths) {
        const CGrLightningNode* previous = nullptr;
        for (const CGrLightningNode* node : path->m_nodes) {
            const Vec3 at = {node->m_transform.m[3], node->m_transform.m[7], node->m_transform.m[11]};
            const float radius = std::fmax(node->m_radius.base + node->m_radius.spread, 1.0f);
            drawer->AddWireSphere(at, radius, node->Enabled() ? 0xFFFFFF00 : 0xFF808080, 4);
            if (previous)
                drawer->AddLine({previous->m_transform.m[3], previous->m_transform.m[7], previous->m_transform.m[11]},
                                at, 0xFF00FFFF);
            previous = node;
        }
    }
}

//============================================================================
// Geometry
//============================================================================

uint32_t Preset(uint32_t presets, uint32_t shift) {
    // Five bits can hold numbers past the last curve; those read as curve 0.
    const uint32_t p = (presets >> shift) & 31;
    return p < MATH_CURVE_COUNT ? p : 0;
}

// fromEnd mirrors the input and invert mirrors the result, so the two can be combined.
float Curve(uint32_t presets, uint32_t shift, float x, bool fromEnd, bool invert) {
    const float v = MathCurve(Preset(presets, shift), fromEnd ? 1 - x : x);
    return invert ? 1 - v : v;
}

// Finds position and unit direction at t from 0 to 1, spread evenly over the point numbers and not
// over distance. With 5 points and t = 0.6, 4 * 0.6 = 2.4 selects segment 2 at fraction 0.4.
void Sample(const Vec3* p, uint32_t m, uint32_t type, float t, Vec3* pos, Vec3* dir) {
    ASSERTMSG(m > 1, "count > 1");
    const uint32_t d = static_cast<uint32_t>(static_cast<float>(m - 1) * t);
    // At t = 1 there is no next point, so the last point is returned with the direction of the
    // final segment.
    if (d + 1 >= m) {
        *pos = p[m - 1];
        *dir = Unit(Sub(p[m - 1], p[m - 2]));
        return;
    }
    const float f = std::fmod(t, 1.0f / static_cast<float>(m - 1)) * static_cast<float>(m - 1);
    if (type == 1) {
        // Catmull-Rom spline: it passes through p1 at f = 0 and p2 at f = 1. At either end of the
        // bolt the missing neighbour is replaced by the end point itself.
        const Vec3 p0 = p[d ? d - 1 : d], p1 = p[d], p2 = p[d + 1], p3 = p[d + 2 < m ? d + 2 : d + 1];
        const Vec3 c3 = Mul(Add(Sub(Mul(p1, 3), p0), Sub(p3, Mul(p2, 3))), 0.5f);
        const Vec3 c2 = Sub(Add(p0, Mul(p2, 2)), Add(Mul(p1, 2.5f), Mul(p3, 0.5f)));
        const Vec3 c1 = Mul(Sub(p2, p0), 0.5f);
        *pos = Add(Mul(Add(Mul(Add(Mul(c3, f), c2), f), c1), f), p1);
        *dir = Unit(Add(Mul(Add(Mul(c3, 3 * f), Mul(c2, 2)), f), c1));
        return;
    }
    *pos = Add(p[d], Mul(Sub(p[d + 1], p[d]), f));
    *dir = Unit(Sub(p[d + 1], p[d]));
}

// Both flipbookCount and flipbookColumns must be nonzero. With 8 columns, start 6 and count 4,
// frame 5 gives cell 7 and frame 6 wraps to cell 0.
uint32_t FrameCell(const GrLightningPathData& d, uint32_t frame) {
    return ((frame % d.flipbookCount) + d.flipbookStart) % d.flipbookColumns;
}

}  // namespace

// Applies the same conditions that GrLightningSystemCreate asserts: no unsupported bits, a
// position, and tangent and bitangent together or not at all.
uint32_t GrLightningFvfIsValid(uint32_t fvf) {
    return !(fvf & ~GR_LIGHTNING_SUPPORTED_FVF) && (fvf & GR_FVF_POSITION) &&
           !(fvf & GR_FVF_TANGENT) == !(fvf & GR_FVF_BITANGENT);
}

IGrLightningSystem* GrLightningSystemCreate(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken) {
    ASSERTMSG(pathCapacity <= MAX_WORD, "pathCapacity <= MAX_WORD");
    ASSERTMSG(!(fvf & ~GR_LIGHTNING_SUPPORTED_FVF), "!(m_fvf & ~supportedFvf)");
    ASSERTMSG(fvf & GR_FVF_POSITION, "m_fvf & GR_FVF_POSITION");
    ASSERTMSG(!(fvf & GR_FVF_TANGENT) == !(fvf & GR_FVF_BITANGENT),
              "IS_TRUE(m_fvf & GR_FVF_TANGENT) == IS_TRUE(m_fvf & GR_FVF_BITANGENT)");
    CGrLightningSystem* system = MEM_NEW(GR_EFFECTS_ARENA, 0, CGrLightningSystem)(pathCapacity, fvf, debugToken);
    // The caller receives this reference and gives it back through GrLightningReleaseDynaset.
    system->CIGrDynaset::AddRef();
    return system;
}

void GrLightningReleaseDynaset(IGrLightningSystem* system) {
    system->GetDynaset()->Release();
}

GrLightningData* GrLightningGetData(CIGrDynaset* dynaset) {
    ASSERTMSG(dynaset, "dynaset");
    // The type test has to hold for the downcast below to be valid.
    ASSERTMSG(dynaset->GetDynasetType() == GR_DYNASET_TYPE_LIGHTNING,
              "dynaset->GetDynasetType() == GR_DYNASET_TYPE_LIGHTNING");
    return &static_cast<CGrLightningSystem*>(dynaset)->m_data;
}

// An index past the live bolts yields 0. The seed for an index can change when its bolt flickers
// or when a removal moves another bolt there.
uint32_t GrLightningBoltSeed(const IGrLightningSystem* system, uint32_t bolt) {
    const CGrLightningSystem* s = static_cast<const CGrLightningSystem*>(system);
    return bolt < s->m_data.boltCount ? s->m_data.bolts[bolt].seed : 0;
}

// The counts should be the system's current vertex and index counts; the last assert checks the
// vertex total against what was written.
void GrLightningOutput(IGrLightningSystem* system, void* vertices, uint32_t vertexCount, uint16_t* indices,
                       uint32_t indexCount, const Mat34& view) {
    CGrLightningSystem* s = static_cast<CGrLightningSystem*>(system);
    ASSERTMSG(vertices || !vertexCount, "vertices");
    ASSERTMSG(indices || !indexCount, "indices");
    const uint32_t fvf = s->m_fvf;
    const uint32_t stride = GrFvfCalcStride(fvf);
    const uint32_t uvCount = GR_FVF_TEXCOORD_COUNT(fvf);
    // Clearing first means that index space left unwritten by an early break holds degenerate
    // triangles.
    if (vertexCount)
        std::memset(vertices, 0, static_cast<size_t>(vertexCount) * stride);
    if (indexCount)
        std::memset(indices, 0, static_cast<size_t>(indexCount) * 2);
    // Third row of the view rotation: the view's depth axis in world space.
    const Vec3 V = {view.m[8], view.m[9], view.m[10]};
    uint8_t* out = static_cast<uint8_t*>(vertices);
    uint16_t* idx = indices;
    uint32_t start = 0;
    RandState& rand = s->m_outputRand;
    for (uint32_t b = 0; b < s->m_data.boltCount; ++b) {
        const GrLightningBolt& bolt = s->m_data.bolts[b];
        const GrLightningPathData& d = s->m_data.paths[bolt.definition];
        const uint32_t N = SampledPoints(d);
        // Stops at the first bolt that would not fit whole, before writing past either buffer.
        if (start + 2 * N > vertexCount || (idx - indices) + 6 * (N - 1) > indexCount)
            break;
        RandSeed(&rand, bolt.seed);
        // Colours.
        const float e = bolt.lifetime > 0 ? 1 - bolt.remaining / bolt.lifetime : 1;
        const float k = Curve(d.presets, 0, e, (d.flags & GR_BOLT_OPACITY_REVERSE) != 0,
                              (d.flags & GR_BOLT_OPACITY_INVERT) != 0);
        const float o = std::fmin(std::fmax(bolt.opacity * k, 0.0f), 1.0f);
        // The phase swings back and forth: rate 2 at 60% of life gives 1.2, whose odd whole part
        // turns 0.2 into 0.8.
        const float p = d.colorRate * e;
        const float fl = std::floor(p);
        float phi = p - fl;
        // Odd swings run back; fmod keeps huge phases out of an integer.
        if (std::fmod(fl, 2.0f) != 0)
            phi = 1 - phi;
        // Below the first falloff value the begin colour holds, past the second the end colour.
        // With {0.25, 0.75}, phase 0.5 mixes half and half; equal values would divide by zero, so
        // the begin colour is used.
        const float span = d.colorFalloff[1] - d.colorFalloff[0];
        const float mix = span != 0 ? std::fmin(std::fmax((phi - d.colorFalloff[0]) / span, 0.0f), 1.0f) : 0;
        uint32_t c[3];
        for (uint32_t i = 0; i < 3; ++i) {
            c[i] = d.colorBegin[i] == d.colorEnd[i]
                       ? d.colorBegin[i]
                       : GrColorLerp(d.colorBegin[i], d.colorEnd[i], GrCloudFloor22Clamped(255 * mix));
            // Opacity scales the alpha byte alone: alpha 200 at 0.5 becomes 100.
            const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(c[i] >> 24) * o);
            c[i] = (c[i] & 0xFFFFFF) | alpha << 24;
        }
        // Texture cell; blending needs three pairs in the format.
        const float r = d.texRange[1] - d.texRange[0];
        // Start and size of the texture strip for the current frame (o0, s0) and for the next one
        // (o1, s1).
        float o0 = d.texRange[0], s0 = r, o1 = o0, s1 = s0, blendWeight = 0;
        bool blend = (d.flags & GR_BOLT_FLIPBOOK_BLEND) != 0;
        if (blend && uvCount < 3) {
            LogPrintf(LOG_ERROR, "Lightning: frame blending needs three texture-coordinate sets, the format has %u",
                      uvCount);
            blend = false;
        }
        if (d.flipbookCount && d.flipbookColumns) {
            const float frames = d.flipbookFps * bolt.flickerAge;
            uint32_t frame = GrCloudFloor22Clamped(frames);
            // The seed shifts the starting frame, so bolts differ, and a flicker picks a new
            // start.
            if (d.flags & GR_BOLT_FLIPBOOK_RANDOM)
                frame += bolt.seed;
            s0 = s1 = r / static_cast<float>(d.flipbookColumns);
            o0 = d.texRange[0] + r * static_cast<float>(FrameCell(d, frame)) / static_cast<float>(d.flipbookColumns);
            o1 = d.texRange[0] + r * static_cast<float>(FrameCell(d, frame + 1)) / static_cast<float>(d.flipbookColumns);
            blendWeight = frames - std::floor(frames);
        }
        const uint32_t type = (d.presets >> 15) & 7;
        const uint32_t m = bolt.pointCount;
        // Straight-line length through the node positions. It makes texture density follow world
        // length: length 10 with scale 5 covers 2 texture units over the bolt.
        float L = 0;
        for (uint32_t i = 1; i < m; ++i)
            L += Length(Sub(bolt.positions[i], bolt.positions[i - 1]));
        float angle = TWO_PI * RandUnitFloat(&rand);
        float a = 1;
        float U = bolt.flickerAge * d.texSpeed + bolt.texOffset;
        const float step = 1.0f / static_cast<float>(N - 1);
        const float du = step * L / d.texScale;
        std::vector<Vec3> samplePos, sampleDir;
        float lambda = 0;
        const bool arc = (d.flags & GR_BOLT_ARC_LENGTH_U) != 0;
        // The total length is needed before the first vertex can be given its texture coordinate,
        // so samples are stored in a first pass. In this mode the texture runs exactly once along
        // a bolt of normal length, whatever texScale says.
        if (arc) {
            samplePos.resize(N);
            sampleDir.resize(N);
            for (uint32_t i = 0; i < N; ++i) {
                Sample(bolt.positions, m, type, static_cast<float>(i) * step, &samplePos[i], &sampleDir[i]);
                if (i)
                    lambda += Length(Sub(samplePos[i], samplePos[i - 1]));
            }
            // Keeps the later division finite when all the samples coincide.
            lambda = std::fmax(lambda, 0.001f);
        }
        for (uint32_t i = 0; i < N; ++i) {
            const float t = static_cast<float>(i) * step;
            Vec3 P, T;
            if (arc) {
                P = samplePos[i];
                T = sampleDir[i];
                if (i)
                    U += Length(Sub(samplePos[i], samplePos[i - 1])) / lambda;
            } else {
                Sample(bolt.positions, m, type, t, &P, &T);
            }
            // Perpendicular to both the view axis and the bolt, which turns the ribbon's flat side
            // to the viewer. Where the bolt runs straight along the view axis, S is zero and the
            // ribbon has no width.
            const Vec3 S = Unit(Cross(V, T));
            const float r1 = RandUnitFloat(&rand), r2 = RandUnitFloat(&rand);
            // The offset angle wanders from sample to sample, so neighbouring samples stay
            // related.
            angle += (r1 - 0.5f) * d.noise;
            // Moves halfway to a target each time. With noise 0 the target is 0.5, so the factor
            // runs 0.75, 0.625 and on toward 0.5.
            a = a + 0.5f * ((r2 * d.noise + 0.5f) - a);
            const float g = Curve(d.presets, 10, t, (d.flags & GR_BOLT_VARIANCE_FROM_END) != 0,
                                  (d.flags & GR_BOLT_VARIANCE_INVERT) != 0);
            // A variance curve that is zero at both ends pins the bolt to its end points while the
            // middle strays.
            const Vec3 D = Mul({std::cos(angle), std::sin(angle), -std::sin(angle) * std::cos(angle)}, d.variance * a * g);
            const float h = Curve(d.presets, 5, t, (d.flags & GR_BOLT_THICKNESS_FROM_END) != 0,
                                  (d.flags & GR_BOLT_THICKNESS_INVERT) != 0);
            // Half the ribbon's width, because the two sides sit at +w and -w.
            const float w = bolt.thickness * h;
            uint32_t color;
            // The first colour leads to the second at the middle, and the second to the third at
            // the end; t = 0.25 is halfway between the first two.
            if (t < 0.5f)
                color = c[0] == c[1] ? c[0] : GrColorLerp(c[0], c[1], GrCloudFloor22Clamped(255 * 2 * t));
            else
                color = c[1] == c[2] ? c[1] : GrColorLerp(c[1], c[2], GrCloudFloor22Clamped(255 * (2 * t - 1)));
            const Vec3 normal = Unit(Cross(S, T));
            const Vec3 tangent = Mul(T, -1), bitangent = Mul(S, -1);
            for (uint32_t side = 0; side < 2; ++side) {
                uint8_t* v = out;
                const Vec3 pos = Add(Add(P, D), Mul(S, side ? -w : w));
                std::memcpy(v, &pos, 12);
                v += 12;
                // The fields must be written in this order and add up to the stride, since the
                // next vertex is found by stride and not from v.
                if (fvf & GR_FVF_NORMAL) {
                    std::memcpy(v, &normal, 12);
                    v += 12;
                }
                if (fvf & GR_FVF_DIFFUSE) {
                    std::memcpy(v, &color, 4);
                    v += 4;
                }
                if (fvf & GR_FVF_TANGENT) {
                    std::memcpy(v, &tangent, 12);
                    std::memcpy(v + 12, &bitangent, 12);
                    v += 24;
                }
                for (uint32_t set = 0; set < uvCount; ++set) {
                    // When blending, set 1 addresses the next frame and set 2 carries the blend
                    // weight in its first value. Other sets repeat the current frame.
                    float pair[2] = {U, side ? o0 + s0 : o0};
                    if (blend && set == 1)
                        pair[1] = side ? o1 + s1 : o1;
                    else if (blend && set == 2)
                        pair[0] = blendWeight;
                    std::memcpy(v, pair, 8);
                    v += 8;
                }
                out += stride;
            }
            // Added after the pair is written, so the first pair sits at the scroll offset; arc
            // mode adds its share before writing.
            if (!arc)
                U += du;
        }
        // Two triangles join each pair of vertices to the next: base 0 gives 0, 2, 1 and 1, 2, 3.
        // The last pair starts no quad, so separate bolts are never joined.
        for (uint32_t i = 0; i + 1 < N; ++i) {
            const uint16_t base = static_cast<uint16_t>(start + 2 * i);
            const uint16_t pattern[6] = {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                         static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 3)};
            std::memcpy(idx, pattern, sizeof(pattern));
            idx += 6;
        }
        start += 2 * N;
    }
    ASSERTMSG(start == vertexCount, "startIndex == (word)vertexCount");
}

// Does no format conversion. Without a frustum the identity view is used, and the ribbons turn
// toward the world z axis.
void CGrLightningSystem::Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount,
                                uint16_t* indices, const GrDynasetConvertArgs& args, uint32_t* converted) {
    ASSERTMSG(destFvf == m_fvf, "vertexFvf == m_fvf");
    Mat34 view;
    MathMat34Identity(&view);
    if (args.frustum) {
        GrFrustumExtents extents;
        GrFrustumGetExtents(args.frustum, &extents);
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t column = 0; column < 4; ++column)
                view.m[4 * row + column] = extents.view.m[row][column];
    }
    GrLightningOutput(this, vertices, vertexCount, indices, indexCount, view);
    // Bolts are built from their nodes' world transforms.
    if (converted)
        *converted = 1;
}

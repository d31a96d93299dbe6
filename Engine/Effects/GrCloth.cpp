/*
 * Simulates cloth as points joined by distance constraints and turns them into renderable
 * vertices. Update advances in fixed steps: it integrates the points, puts the locked ones on the
 * skeleton, repeats relaxation, soft pulls and collision, then rebuilds bounds and normals. Output
 * blends the last two states by the step timer, so drawing stays smooth between steps. The two
 * detail levels own their points, constraints and indices but share the normal arrays, which are
 * sized for the active level. A coarse level has to be added before its constraints are set and
 * before the first Update.
 */
#include "Engine/Effects/GrCloth.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrEffectsMath.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using namespace EffectsMath;

namespace {

// Global switch shared by the cloths: while it is 0, Update returns at once and the vertex and
// index counts read as zero. The simulated points are kept, so switching it back on resumes from
// them.
uint32_t s_clothEnabled = 1;

// Joins two points of one level by their indices in its position arrays. The distance is a rest
// length that already includes the cloth's current scale; being a half float, it is rounded again
// by each rescale.
struct ClothConstraint {
    uint16_t index[2];
    uint16_t type;
    uint16_t distance;  // half float
};

// The simulated points of one detail level with the constraints that act on them. Both position
// arrays must keep the same length, because Count() looks at one while the loops index both.
// Constraints from firstWeld onward are welds, and those before it are distance constraints.
struct ClothLodData {
    // Current and previous positions; the roles swap after each step.
    std::vector<Vec3> a;
    std::vector<Vec3> b;
    bool currentIsA = true;
    uint32_t firstWeld = 0;
    std::vector<ClothConstraint> constraints;
    // The locked vertices come first in a level, so index i here is also vertex i. lockedSkinned
    // receives the places they were given in the latest step.
    std::vector<Vec3> lockedRest;
    std::vector<Vec3> lockedSkinned;

    uint32_t Count() const { return static_cast<uint32_t>(a.size()); }
    Vec3* Current() { return currentIsA ? a.data() : b.data(); }
    Vec3* Previous() { return currentIsA ? b.data() : a.data(); }
    const Vec3* Current() const { return currentIsA ? a.data() : b.data(); }
    const Vec3* Previous() const { return currentIsA ? b.data() : a.data(); }
    // Flips a flag instead of copying points, so a pointer fetched from Current() or Previous()
    // before the call names the other state afterwards.
    void Swap() { currentIsA = !currentIsA; }
    void CopyCurrentToPrevious() { std::copy(Current(), Current() + Count(), Previous()); }
};

// A vertex drawn toward its skinned place without being pinned there. The weight is the blend used
// at output, and pullRate, derived from it in Init, sets how hard the step pulls.
struct ClothSoftLock {
    uint16_t vertex;
    float weight;
    float pullRate;
};

// Rebuilds a vertex that the coarse level lacks as a weighted sum of three coarse positions.
struct ClothRebuildVertex {
    float weight[3];
    uint16_t index[3];
};

// A range in m_groupWeights, where the bone weights of the groups lie end to end.
struct ClothVertGroup {
    uint32_t first;
    uint32_t count;
};

// The scale of a transform, as its transform record gives it.
float TransformScale(const Mat34& m) {
    GrMatrix record;
    GrMatrixSetRows(&record, &m.m[0], &m.m[4], &m.m[8]);
    return GrMatrixGetScale(&record);
}

// The inverse square root estimate refined once, as the cloth's normals use it.
float FastInvSqrt(float x) {
    // The bits of a float behave roughly like its logarithm, so subtracting and halving them gives
    // a first guess at x to the power -1/2. For x = 4 the guess is 0.5 and stays 0.5 after
    // refinement; for x = 2 it is 0.75 and becomes about 0.7059, against an exact 0.7071. The
    // input must be positive.
    uint32_t bits;
    memcpy(&bits, &x, 4);
    const uint32_t estimate = (0xBE800000u - bits) >> 1;
    float y0;
    memcpy(&y0, &estimate, 4);
    return y0 * (1.47f - 0.47f * x * y0 * y0);
}

Vec3 FastNormalize(const Vec3& v) {
    const float lenSq = LengthSq(v);
    // A zero vector has no direction and the estimate needs a positive input, so degenerate
    // triangles and unused vertices yield a zero vector.
    if (lenSq <= 0.0f)
        return {0, 0, 0};
    return Mul(v, FastInvSqrt(lenSq));
}

// Adds a weighted bone matrix into a running sum, which the caller must start from zero.
void AddScaled(Mat34* m, const Mat34& bone, float w) {
    for (int i = 0; i < 12; ++i)
        m->m[i] += bone.m[i] * w;
}

Mat34 Identity() {
    return Mat34{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
}

// The shared output scratch (every cloth's output runs on one thread).
struct OutputScratch {
    std::vector<Vec3> positions, normals, tangents, bitangents, skinned;
};
// Grows to the largest output so far and is not shrunk, so entries past the current cloth's count
// may be left over from another one. Two outputs running at the same time would overwrite each
// other.
OutputScratch s_scratch;

}  // namespace

// The cloth object behind the GrCloth entry points, and a dynaset to the renderer. Init has to
// succeed before the other methods are used, as they rely on level 0 being filled. The object
// holds a reference to each of its obstacles until it is destroyed.
class CIGrCloth final : public CIGrDynaset {
public:
    CIGrCloth(uint32_t transformCount, const uint32_t* transforms)
        : CIGrDynaset(0, nullptr, transformCount, transforms, GR_DYNASET_TYPE_CLOTH) {}
    ~CIGrCloth() override {
        for (IGrObstacle* obstacle : m_obstacles)
            obstacle->Release();
    }

    // CIGrDynaset
    uint32_t GetVertexFormat() const override { return m_vertexFvf; }
    // Conversion is requested for whatever format is passed, because the vertices are generated
    // from the simulated points at output.
    uint32_t NeedsConversion(uint32_t) const override { return 1; }
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs& args, uint32_t* converted) override;
    uint32_t m_state = 0;  // the owner's word, kept for it

    uint32_t GetIndexCount() const override {
        // The index list already contains the back faces of a double-sided cloth, so unlike the
        // vertex count it needs no doubling here.
        return s_clothEnabled ? static_cast<uint32_t>(m_ib[m_lodLevel].size()) : 0;
    }
    uint32_t GetVertexCount() const override {
        if (!s_clothEnabled)
            return 0;
        // The back side has its own copy of the vertices, as its normals differ; 100 simulated
        // points give 200 vertices.
        return m_lodVertexCount[m_lodLevel] * (m_doubleSided ? 2 : 1);
    }

    bool Init(uint32_t numTexSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
              const uint16_t* indices, uint32_t numLockedVerts, const uint32_t* lockedNormals,
              const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
              const GrClothSoftLockIn* softLocks, uint32_t vertGroupCount, const GrClothVertGroupIn* vertGroups,
              uint32_t flags);
    void SetParams(const GrClothParams& p);
    bool SetConstraints(uint32_t level, uint32_t count, const GrClothConstraintIn* records);
    bool AddLod(uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices, const float (*weights)[3],
                const uint16_t (*triples)[3]);
    void AddObstacle(IGrObstacle* obstacle) {
        // This reference is given back in the destructor. Duplicates are not filtered, so an
        // obstacle added twice is tested twice.
        obstacle->AddRef();
        m_obstacles.push_back(obstacle);
    }
    void Update(CIGrModel* model, float dt, uint32_t meshIndex, const Vec3& windForce, const Mat34& transform);
    void SetLod(uint32_t level);
    void DebugDraw(CGrDebugModel* drawer) const;

    uint32_t GetLevel() const { return m_lodLevel; }
    const ClothLodData& Level(uint32_t i) const { return m_cps[i]; }
    uint32_t GetModelWord() const { return m_modelWord; }

private:
    bool SetupLevel(uint32_t level, uint32_t vertexCount, const Vec3* positions, uint32_t indexCount,
                    const uint16_t* indices);
    bool HasFrames() const { return (m_flags & GR_CLOTH_FLAG_FRAMES) != 0; }
    void ScaleRestLengths(float factor);
    // The skinning matrix of a vertex group; bones outside the palette
    // count for nothing.
    Mat34 GroupMatrix(uint32_t group, const uint32_t* boneMap, uint32_t boneCount, const Mat34* matrices,
                      uint32_t matrixCount) const;
    void Integrate(ClothLodData& lod, float dt, const Vec3& accel);
    void Relax(ClothLodData& lod);
    void Collide(ClothLodData& lod);
    void ComputeNormals();
    // Kept entries stay; new ones are zero.
    void ResizeFrameArrays(uint32_t count);

    ClothLodData m_cps[2];
    // These parameter values apply until SetParams replaces them.
    float m_drag = 0.0f;
    float m_gravity = 0.0f;
    float m_weight = 1.0f;
    float m_compressStiffness = 1.0f;
    float m_stretchStiffness = 1.0f;
    int32_t m_rigidness = 1;
    float m_slack = 0.0f;
    float m_translateWeight = 1.0f;
    float m_wind = 0.5f;
    uint32_t m_modelWord = 0;
    uint32_t m_doubleSided = 0;
    // Acceleration gathered from the transform's movement over Updates that ran no step; the next
    // step consumes and clears it.
    Vec3 m_pendingAccel = {0, 0, 0};
    // Set until the first enabled Update, which moves the points from rest space to the place
    // given by the transform.
    uint32_t m_resetPending = 1;
    uint32_t m_flags = 0;
    uint32_t m_vertexFvf = 0;
    std::vector<uint16_t> m_ib[2];
    uint32_t m_lodLevel = 0;
    // Time left until the next step, between 0 and GR_CLOTH_STEP after an Update. Output derives
    // its blend factor from it.
    float m_stepTimer = 0.0f;
    uint32_t m_numLockedVerts = 0;
    uint32_t m_numLodLevels = 1;
    std::vector<IGrObstacle*> m_obstacles;
    // The scale currently contained in the stored rest lengths. It has to change together with
    // them, since later corrections apply only the ratio between new and old scale.
    float m_scale = 1.0f;
    uint32_t m_vertexStride = 0;
    std::vector<float> m_texCoords;
    uint32_t m_numTexSets = 0;
    Mat34 m_prevTransform = Identity();
    // Entry k belongs to fine vertex m_lodVertexCount[1] + k.
    std::vector<ClothRebuildVertex> m_lodRebuild;
    uint32_t m_lodVertexCount[2] = {};
    std::vector<ClothVertGroup> m_vertGroups;
    std::vector<GrClothBoneWeight> m_groupWeights;
    // Each is either empty or has one entry per locked vertex. Their sizes tell ComputeNormals and
    // Output where the simulated normals and tangents begin.
    std::vector<Vec3> m_restNormals, m_restTangents, m_restBitangents;
    std::vector<Vec3> m_restPositions;
    std::vector<ClothSoftLock> m_softLocks;
    // The results of the latest step and of the one before, for blending at output. The tangent
    // arrays stay empty for a cloth without frames.
    std::vector<Vec3> m_normals, m_normalsPrev, m_tangents, m_tangentsPrev, m_bitangents, m_bitangentsPrev;
};

//============================================================================
// Creation and set-up
//============================================================================

bool CIGrCloth::Init(uint32_t numTexSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                     const uint16_t* indices, uint32_t numLockedVerts, const uint32_t* lockedNormals,
                     const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                     const GrClothSoftLockIn* softLocks, uint32_t vertGroupCount,
                     const GrClothVertGroupIn* vertGroups, uint32_t flags) {
    // Back-side indices are the front ones plus vertexCount and must fit 16 bits: with 32768
    // vertices the highest is 32767 + 32768 = 65535.
    const uint32_t maxVerts = (flags & GR_CLOTH_FLAG_DOUBLE_SIDED) ? 32768u : 65536u;
    if (numTexSets > GR_CLOTH_MAX_TEX_SETS || !vertexCount || vertexCount > maxVerts || !vertices ||
        indexCount % 3 || (indexCount && !indices) || numLockedVerts > vertexCount) {
        LogPrintf(LOG_ERROR, "Cloth: unusable mesh (%u vertices, %u indices, %u locked, %u texture sets)", vertexCount,
                  indexCount, numLockedVerts, numTexSets);
        return false;
    }
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            LogPrintf(LOG_ERROR, "Cloth: index %u names vertex %u of %u", i, indices[i], vertexCount);
            return false;
        }
    }
    // The output skins the first locked + soft-lock rest positions.
    if (numLockedVerts + softLockCount > vertexCount) {
        LogPrintf(LOG_ERROR, "Cloth: %u locked vertices and %u soft locks for %u vertices", numLockedVerts,
                  softLockCount, vertexCount);
        return false;
    }
    // A locked frame is usable only with its three vectors present; normals alone are accepted.
    if ((lockedTangents || lockedBitangents) && !(lockedNormals && lockedTangents && lockedBitangents)) {
        LogPrintf(LOG_ERROR, "Cloth: locked tangent frames without normals, tangents and bitangents together");
        return false;
    }
    // Groups are assigned by position: the first numLockedVerts belong to the locked vertices, and
    // the following ones to the soft locks in their order. Extra groups are allowed.
    if (vertGroupCount < numLockedVerts + softLockCount || (vertGroupCount && !vertGroups) ||
        (softLockCount && !softLocks)) {
        LogPrintf(LOG_ERROR, "Cloth: %u vertex groups for %u locked vertices and %u soft locks", vertGroupCount,
                  numLockedVerts, softLockCount);
        return false;
    }
    for (uint32_t k = 0; k < softLockCount; ++k) {
        if (softLocks[k].vertex >= vertexCount) {
            LogPrintf(LOG_ERROR, "Cloth: soft lock %u names vertex %u of %u", k, softLocks[k].vertex, vertexCount);
            return false;
        }
    }
    for (uint32_t g = 0; g < vertGroupCount; ++g) {
        if (vertGroups[g].count && !vertGroups[g].weights) {
            LogPrintf(LOG_ERROR, "Cloth: vertex group %u has no weights", g);
            return false;
        }
        for (uint32_t j = 0; j < vertGroups[g].count; ++j) {
            if (vertGroups[g].weights[j].bone >= m_groupCount) {
                LogPrintf(LOG_ERROR, "Cloth: vertex group %u names bone %u of %u", g, vertGroups[g].weights[j].bone,
                          m_groupCount);
                return false;
            }
        }
    }

    // Validation is finished, so members change from here on. The flags and the locked count must
    // be stored before ResizeFrameArrays and SetupLevel below, which read them.
    m_doubleSided = flags & GR_CLOTH_FLAG_DOUBLE_SIDED;
    m_flags = flags;
    m_numLockedVerts = numLockedVerts;
    m_numTexSets = numTexSets;
    // Each texture set takes one bit from bit 8 upward, so two sets give ((1 << 2) - 1) << 8 =
    // 0x300.
    m_vertexFvf = GR_FVF_POSITION | (HasFrames() ? GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT : GR_FVF_NORMAL) |
                  (((1u << numTexSets) - 1u) << 8);
    m_vertexStride = GrFvfCalcStride(m_vertexFvf);

    // An input vertex is three position floats followed by two floats per texture set, 7 floats
    // for two sets. Positions and coordinates are split here because only the positions are
    // simulated.
    const uint32_t stride = 3 + 2 * numTexSets;
    m_restPositions.resize(vertexCount);
    m_texCoords.resize(static_cast<size_t>(vertexCount) * 2 * numTexSets);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const float* v = vertices + static_cast<size_t>(i) * stride;
        m_restPositions[i] = {v[0], v[1], v[2]};
        std::copy(v + 3, v + stride, m_texCoords.begin() + static_cast<ptrdiff_t>(i) * 2 * numTexSets);
    }
    // A null source leaves the array empty, which later means that the locked vertices take their
    // normals from the simulation as well.
    auto unpack = [numLockedVerts](const uint32_t* packed, std::vector<Vec3>* out) {
        if (!packed)
            return;
        out->resize(numLockedVerts);
        for (uint32_t i = 0; i < numLockedVerts; ++i)
            (*out)[i] = MathVec3FromPackedNormal(packed[i]);
    };
    unpack(lockedNormals, &m_restNormals);
    unpack(lockedTangents, &m_restTangents);
    unpack(lockedBitangents, &m_restBitangents);
    m_vertGroups.resize(vertGroupCount);
    for (uint32_t g = 0; g < vertGroupCount; ++g) {
        // The start is read before the weights are appended. Groups of 2, 3 and 1 weights
        // therefore start at 0, 2 and 5.
        m_vertGroups[g] = {static_cast<uint32_t>(m_groupWeights.size()), vertGroups[g].count};
        m_groupWeights.insert(m_groupWeights.end(), vertGroups[g].weights, vertGroups[g].weights + vertGroups[g].count);
    }
    ResizeFrameArrays(vertexCount);
    if (!SetupLevel(0, vertexCount, m_restPositions.data(), indexCount, indices))
        return false;
    m_softLocks.resize(softLockCount);
    for (uint32_t k = 0; k < softLockCount; ++k) {
        const float w = std::clamp(softLocks[k].weight, 0.0f, 1.0f);
        // The rate rises faster than the weight: 0 gives 0, 0.5 gives about 5, and 1 gives about
        // 18.33. The step multiplies it by GR_CLOTH_STEP to get the share of the distance to
        // close.
        m_softLocks[k] = {softLocks[k].vertex, w, 16.666666f * w * w + 1.6666667f * w};
    }
    // The flag follows the real number of soft locks, whatever the caller passed in, because
    // Update builds its targets based on it.
    if (softLockCount)
        m_flags |= GR_CLOTH_FLAG_SOFT_LOCKS;
    else
        m_flags &= ~GR_CLOTH_FLAG_SOFT_LOCKS;
    return true;
}

// Shrinking drops the tail. The tangent arrays are touched only for a cloth with frames, so
// m_flags must already be set.
void CIGrCloth::ResizeFrameArrays(uint32_t count) {
    m_normals.resize(count, Vec3{0, 0, 0});
    m_normalsPrev.resize(count, Vec3{0, 0, 0});
    if (HasFrames()) {
        m_tangents.resize(count, Vec3{0, 0, 0});
        m_tangentsPrev.resize(count, Vec3{0, 0, 0});
        m_bitangents.resize(count, Vec3{0, 0, 0});
        m_bitangentsPrev.resize(count, Vec3{0, 0, 0});
    }
}

// Fills a level from rest positions with both states equal, so it starts without velocity, and
// clears its constraints. The indices must have been checked by the caller.
bool CIGrCloth::SetupLevel(uint32_t level, uint32_t vertexCount, const Vec3* positions, uint32_t indexCount,
                           const uint16_t* indices) {
    ClothLodData& lod = m_cps[level];
    m_lodVertexCount[level] = vertexCount;
    lod.a.assign(positions, positions + vertexCount);
    lod.b = lod.a;
    lod.currentIsA = true;
    lod.constraints.clear();
    lod.firstWeld = 0;
    m_ib[level].assign(indices, indices + indexCount);
    if (m_doubleSided) {
        // Each triangle is repeated for the back with reversed winding on the second vertex copy:
        // with 100 vertices, (0, 1, 2) adds (102, 101, 100). They are appended after the front
        // triangles, and ComputeNormals relies on that when it reads just the first half.
        for (uint32_t t = 0; t + 2 < indexCount; t += 3) {
            m_ib[level].push_back(static_cast<uint16_t>(indices[t + 2] + vertexCount));
            m_ib[level].push_back(static_cast<uint16_t>(indices[t + 1] + vertexCount));
            m_ib[level].push_back(static_cast<uint16_t>(indices[t] + vertexCount));
        }
    }
    const uint32_t locked = std::min(m_numLockedVerts, vertexCount);
    lod.lockedRest.assign(positions, positions + locked);
    lod.lockedSkinned.resize(locked);
    return true;
}

// Converts the caller's looseness values into stiffness and limits each parameter to the range the
// step expects: a compressibility of 0.25 becomes a stiffness of 0.75. The weight stays at 1 or
// more, which matters because Update divides by it.
void CIGrCloth::SetParams(const GrClothParams& p) {
    m_drag = std::clamp(p.drag, 0.0f, 1.0f);
    m_gravity = std::clamp(p.gravity, -2.0f, 2.0f);
    m_weight = std::clamp(p.weight, 1.0f, 10.0f);
    m_compressStiffness = std::clamp(1.0f - p.compressibility, 0.0f, 1.0f);
    m_stretchStiffness = std::clamp(1.0f - p.stretchiness, 0.3f, 1.0f);
    m_rigidness = std::clamp(p.rigidness, 1, 8);
    m_slack = std::clamp(p.slack, 0.0f, 1.0f);
    m_translateWeight = std::clamp(p.translateWeight, 0.0f, 1.0f);
    m_wind = std::clamp(p.wind, -2.0f, 2.0f);
    // NaNs clamp to nothing: take the defaults instead.
    auto finite = [](float* v, float fallback) {
        if (!std::isfinite(*v))
            *v = fallback;
    };
    finite(&m_drag, 0.0f);
    finite(&m_gravity, 0.0f);
    finite(&m_weight, 1.0f);
    finite(&m_compressStiffness, 1.0f);
    finite(&m_stretchStiffness, 1.0f);
    finite(&m_slack, 0.0f);
    finite(&m_translateWeight, 1.0f);
    finite(&m_wind, 0.5f);
}

// Replaces the constraints of one level. The new list is built aside and moved in at the end, so a
// rejected record leaves the old constraints in force. Rest lengths are expected unscaled.
bool CIGrCloth::SetConstraints(uint32_t level, uint32_t count, const GrClothConstraintIn* records) {
    if (level >= m_numLodLevels || (count && !records)) {
        LogPrintf(LOG_ERROR, "Cloth: constraints for level %u of %u", level, m_numLodLevels);
        return false;
    }
    ClothLodData& lod = m_cps[level];
    std::vector<ClothConstraint> constraints(count);
    // A value of count means that no weld has been seen yet, and it is also the right split point
    // when there are none.
    uint32_t firstWeld = count;
    for (uint32_t i = 0; i < count; ++i) {
        const GrClothConstraintIn& in = records[i];
        if (in.vertIndexA >= lod.Count() || in.vertIndexB >= lod.Count() || in.relationship > GR_CLOTH_CONSTRAINT_WELD) {
            LogPrintf(LOG_ERROR, "Cloth: constraint %u (%u-%u, type %u) does not fit a level of %u vertices", i,
                      in.vertIndexA, in.vertIndexB, in.relationship, lod.Count());
            return false;
        }
        if (in.relationship == GR_CLOTH_CONSTRAINT_WELD) {
            // Once the first weld is found, an ordinary record after it is refused. Relax and the
            // other loops depend on this order to treat the list as two runs without testing
            // types.
            if (firstWeld == count)
                firstWeld = i;
        } else if (firstWeld != count) {
            LogPrintf(LOG_ERROR, "Cloth: constraint %u comes after the welds", i);
            return false;
        }
        constraints[i] = {{in.vertIndexA, in.vertIndexB}, in.relationship, in.distance};
    }
    lod.constraints = std::move(constraints);
    lod.firstWeld = firstWeld;
    // The scale differs from 1 only after an Update has applied it. Constraints set that late must
    // catch up here, since ScaleRestLengths will later multiply by a ratio that assumes they
    // already contain m_scale.
    if (m_scale != 1.0f) {
        for (ClothConstraint& c : lod.constraints)
            c.distance = MathFloatToHalf(MathHalfToFloat(c.distance) * m_scale);
    }
    return true;
}

// Adds the single coarse level, made of the first vertexCount fine vertices, with a recipe for
// each vertex left out. Call it before the first Update: the positions are copied from level 0's
// current state and also serve as locked rest positions, and that state leaves rest space once
// Update has run.
bool CIGrCloth::AddLod(uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices, const float (*weights)[3],
                       const uint16_t (*triples)[3]) {
    const uint32_t fine = m_cps[0].Count();
    // The coarse level must keep the locked vertices, so that they have the same indices in both
    // levels. Weights and triples may be null when no vertex is dropped.
    if (m_numLodLevels != 1 || vertexCount < m_numLockedVerts || vertexCount > fine || !vertexCount ||
        indexCount % 3 || (indexCount && !indices) || (vertexCount < fine && (!weights || !triples))) {
        LogPrintf(LOG_ERROR, "Cloth: unusable coarse level (%u of %u vertices, %u indices, %u levels)", vertexCount,
                  fine, indexCount, m_numLodLevels);
        return false;
    }
    for (uint32_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            LogPrintf(LOG_ERROR, "Cloth: coarse index %u names vertex %u of %u", i, indices[i], vertexCount);
            return false;
        }
    }
    // There is one entry per dropped vertex; 100 fine and 40 coarse vertices need 60. Written as a
    // sum, the condition avoids an unsigned subtraction.
    for (uint32_t k = 0; k + vertexCount < fine; ++k) {
        for (int j = 0; j < 3; ++j) {
            if (triples[k][j] >= vertexCount) {
                LogPrintf(LOG_ERROR, "Cloth: rebuild entry %u names coarse vertex %u of %u", k, triples[k][j],
                          vertexCount);
                return false;
            }
        }
    }
    SetupLevel(1, vertexCount, m_cps[0].Current(), indexCount, indices);
    m_lodRebuild.resize(fine - vertexCount);
    for (uint32_t k = 0; k < m_lodRebuild.size(); ++k) {
        for (int j = 0; j < 3; ++j) {
            m_lodRebuild[k].weight[j] = weights[k][j];
            m_lodRebuild[k].index[j] = triples[k][j];
        }
    }
    m_numLodLevels = 2;
    return true;
}

// Switches the active level and carries the motion over. Shared vertices keep both states and thus
// their velocity. The normals still belong to the old level until the next Update recomputes them.
void CIGrCloth::SetLod(uint32_t level) {
    // A level that does not exist falls back to the coarsest one present.
    level = std::min(level, m_numLodLevels - 1);
    if (level == m_lodLevel)
        return;
    // An empty timer makes the next enabled Update run a step at once, which refreshes the normals
    // and bounds for the new level. Until then Output's blend factor is 1, so it shows the current
    // points.
    m_stepTimer = 0.0f;
    ClothLodData& from = m_cps[m_lodLevel];
    ClothLodData& to = m_cps[level];
    // Output asserts that the normal arrays match the active vertex count, so they are resized
    // together with the switch.
    ResizeFrameArrays(to.Count());
    const uint32_t n = std::min(from.Count(), to.Count());
    std::copy(from.Current(), from.Current() + n, to.Current());
    std::copy(from.Previous(), from.Previous() + n, to.Previous());
    if (level == 0) {
        const Vec3* coarse = m_cps[1].Current();
        // Fine vertices missing from the coarse level are placed from three coarse ones. Both
        // states get the same position, so these vertices start without velocity instead of with
        // one left from when the fine level was last active.
        for (uint32_t v = m_lodVertexCount[1]; v < m_lodVertexCount[0]; ++v) {
            const ClothRebuildVertex& r = m_lodRebuild[v - m_lodVertexCount[1]];
            const Vec3 p = Add(Add(Mul(coarse[r.index[0]], r.weight[0]), Mul(coarse[r.index[1]], r.weight[1])),
                               Mul(coarse[r.index[2]], r.weight[2]));
            to.Current()[v] = p;
            to.Previous()[v] = p;
        }
    }
    m_lodLevel = level;
}

// Covers both levels, so the inactive one has the right lengths when it is switched in.
void CIGrCloth::ScaleRestLengths(float factor) {
    for (uint32_t level = 0; level < m_numLodLevels; ++level)
        for (ClothConstraint& c : m_cps[level].constraints)
            c.distance = MathFloatToHalf(MathHalfToFloat(c.distance) * factor);
}

//============================================================================
// The step
//============================================================================

Mat34 CIGrCloth::GroupMatrix(uint32_t group, const uint32_t* boneMap, uint32_t boneCount, const Mat34* matrices,
                             uint32_t matrixCount) const {
    Mat34 m{};
    const ClothVertGroup& g = m_vertGroups[group];
    for (uint32_t j = 0; j < g.count; ++j) {
        const GrClothBoneWeight& bw = m_groupWeights[g.first + j];
        if (bw.bone >= boneCount)
            continue;
        const uint32_t index = boneMap ? boneMap[bw.bone] : bw.bone;
        if (index < matrixCount)
            AddScaled(&m, matrices[index], bw.weight);
    }
    return m;
}

// Verlet integration: velocity is not stored but is the difference between the two states. The new
// position overwrites the older state in place, and the swap then makes it current.
void CIGrCloth::Integrate(ClothLodData& lod, float dt, const Vec3& accel) {
    // The share of velocity kept per step: almost all of it at drag 0, 0.65 at drag 0.5 and 0.3 at
    // drag 1.
    const float k = 0.999999f - 0.699999f * std::clamp(m_drag, 0.0f, 1.0f);
    const Vec3 step = Mul(accel, dt * dt);
    Vec3* cur = lod.Current();
    Vec3* prev = lod.Previous();
    for (uint32_t i = 0; i < lod.Count(); ++i)
        prev[i] = Add(Add(step, cur[i]), Mul(Sub(cur[i], prev[i]), k));
    lod.Swap();
}

// One pass over the constraints, in list order. Each correction is written back at once, so later
// constraints see the moved points and one pass only approaches the rest lengths; Update repeats
// it m_rigidness times. Locked vertices are not exempt, but Output draws those from the skeleton.
void CIGrCloth::Relax(ClothLodData& lod) {
    Vec3* p = lod.Current();
    for (uint32_t i = 0; i < lod.firstWeld; ++i) {
        const ClothConstraint& c = lod.constraints[i];
        Vec3& p0 = p[c.index[0]];
        Vec3& p1 = p[c.index[1]];
        const Vec3 delta = Sub(p1, p0);
        const float lengthSq = LengthSq(delta);
        const float rest = MathHalfToFloat(c.distance);
        const float s = lengthSq + rest * rest;
        // Coinciding points with a zero rest length already satisfy the constraint.
        if (s <= 0.0f)
            continue;
        float b;
        // With no rest length to divide by, each end of a symmetric pair covers 0.4 of the gap at
        // full stiffness, leaving a fifth of it.
        if (rest <= 0.0f) {
            b = 0.4f;
        } else {
            const float u = 2.0f * rest / s;
            const float v = s / (2.0f * rest);
            // Approximates the length error without a square root. While u is at most 1 this
            // equals 0.4 * (lengthSq - rest²) / (lengthSq + rest²). For rest 1 and length 2, s is
            // 5, u is 0.4, v is 2.5 and b is 0.24; at full stiffness both ends move 0.48 and the
            // length becomes 1.04. A pair that is too short gets a negative b and is pushed apart.
            // Capping u softens the correction when s is below 2 * rest.
            b = 0.4f * (v - rest) * std::min(u, 1.0f);
        }
        // A pair shorter than its rest length is compressed and uses that stiffness; the others
        // use the stretch stiffness.
        const float corr = b * (rest * rest > lengthSq ? m_compressStiffness : m_stretchStiffness);
        if (c.type == GR_CLOTH_CONSTRAINT_SYMMETRIC) {
            p0 = Add(p0, Mul(delta, corr));
            p1 = Sub(p1, Mul(delta, corr));
        } else {
            // The shares add up to 2 * corr, as in the symmetric case. With slack 0 the first
            // point stays put and the second takes the whole correction; with slack 1 they share
            // it equally. The order of the two indices therefore matters.
            p0 = Add(p0, Mul(delta, corr * m_slack));
            p1 = Sub(p1, Mul(delta, corr * (2.0f - m_slack)));
        }
    }
    // Welds come last so that the first vertex of each takes the relaxed place of the second.
    // Whatever the other constraints did to the first one is discarded.
    for (uint32_t i = lod.firstWeld; i < lod.constraints.size(); ++i)
        p[lod.constraints[i].index[0]] = p[lod.constraints[i].index[1]];
}

namespace {

// Moves a point inside the sphere out to its surface along the line from the centre. The small
// term prevents a division by zero; a point exactly at the centre has no direction and stays
// there.
void SphereTest(Vec3* p, const Vec3& c, float r) {
    const Vec3 e = Sub(*p, c);
    const float lenSq = LengthSq(e);
    if (lenSq < r * r)
        *p = Add(c, Mul(e, r / (std::sqrt(lenSq) + 1e-6f)));
}

// The same push, but away from an axis: o + q is the nearest point on the axis and e the offset
// from it at right angles, so the position along the axis is kept.
void RadialPush(Vec3* p, const Vec3& o, const Vec3& q, const Vec3& e, float r) {
    const float lenSq = LengthSq(e);
    if (lenSq < r * r)
        *p = Add(Add(o, q), Mul(e, r / (std::sqrt(lenSq) + 1e-6f)));
}

}  // namespace

// Pushes the free points of a level out of the obstacles, one obstacle after another, so a later
// one may move a point back into an earlier one. The obstacle data is read afresh on each call and
// a moved obstacle takes effect in the next pass.
void CIGrCloth::Collide(ClothLodData& lod) {
    Vec3* p = lod.Current();
    for (IGrObstacle* obstacle : m_obstacles) {
        const GrObstacleData* data = GrObstacleGetData(obstacle);
        const Mat34& w = data->transform;
        const Vec3 o = Translation(w);
        // The obstacle's axis is the negated third column of its transform. It is the plane's
        // normal and the direction in which cylinders and capsules extend from their origin.
        const Vec3 n = Normalized(Vec3{-w.m[2], -w.m[6], -w.m[10]});
        // The length of the first column is the transform's scale along that axis, so a scaled
        // obstacle gets a scaled radius.
        const float r = data->shape.radius * Length(Vec3{w.m[0], w.m[4], w.m[8]});
        const float len = data->shape.height;
        const uint32_t type = data->type;
        // Tested before the vertex loop, so an unknown type is logged once per pass instead of
        // once per vertex.
        if (type > GR_OBSTACLE_SPHERE) {
            LogPrintf(LOG_ERROR, "Cloth: obstacle of unknown type %u is skipped", type);
            continue;
        }
        // The locked vertices come first and belong to the skeleton, so collision starts behind
        // them.
        for (uint32_t i = m_numLockedVerts; i < lod.Count(); ++i) {
            Vec3* v = &p[i];
            switch (type) {
                case GR_OBSTACLE_SPHERE:
                    SphereTest(v, o, r);
                    break;
                case GR_OBSTACLE_PLANE: {
                    // Distances are measured along the normal, and a point behind the plane is
                    // lifted by the missing amount: h = 5 and d = 3 move it 2 along n.
                    const float h = Dot(o, n);
                    const float d = Dot(*v, n);
                    if (d < h)
                        *v = Add(*v, Mul(n, h - d));
                    break;
                }
                case GR_OBSTACLE_CYLINDER: {
                    // The cylinder starts at its origin and has no far end: points behind the
                    // origin are left alone, and the height is not consulted.
                    const float t = Dot(Sub(*v, o), n);
                    if (t < 0)
                        break;
                    const Vec3 q = Mul(n, t);
                    RadialPush(v, o, q, Sub(Sub(*v, o), q), r);
                    break;
                }
                case GR_OBSTACLE_CAPSULE: {
                    const float t = Dot(Sub(*v, o), n);
                    if (t < 0)
                        break;
                    const Vec3 q = Mul(n, t);
                    const float qSq = LengthSq(q);
                    if (qSq > len * len)
                        break;
                    // The capsule's length includes its caps, so their centres lie at r and len -
                    // r along the axis. With r = 1 and len = 4, a point at t = 0.5 is tested
                    // against the sphere at 1, one at t = 2 against the shaft, and one at t = 3.5
                    // against the sphere at 3. Squares are compared to avoid a root.
                    if (qSq < r * r)
                        SphereTest(v, Add(o, Mul(n, r)), r);
                    else if (qSq < (len - r) * (len - r))
                        RadialPush(v, o, q, Sub(Sub(*v, o), q), r);
                    else
                        SphereTest(v, Add(o, Mul(n, len - r)), r);
                    break;
                }
                default:
                    break;
            }
        }
    }
}

// Rebuilds the normals, and the tangents of a cloth with frames, from the current points. The old
// arrays are swapped into the previous slot first, so calling this more than once per step would
// lose the state Output blends from.
void CIGrCloth::ComputeNormals() {
    const ClothLodData& lod = m_cps[m_lodLevel];
    const Vec3* p = lod.Current();
    const uint32_t count = lod.Count();
    std::swap(m_normals, m_normalsPrev);
    m_normals.assign(count, Vec3{0, 0, 0});
    const bool frames = HasFrames();
    if (frames) {
        std::swap(m_tangents, m_tangentsPrev);
        std::swap(m_bitangents, m_bitangentsPrev);
        m_tangents.assign(count, Vec3{0, 0, 0});
        m_bitangents.assign(count, Vec3{0, 0, 0});
    }
    const std::vector<uint16_t>& ib = m_ib[m_lodLevel];
    // The second half of a double-sided list holds the back faces, whose indices point beyond the
    // simulated points. Only the front half is read.
    const size_t triangleIndices = m_doubleSided ? ib.size() / 2 : ib.size();
    for (size_t t = 0; t + 2 < triangleIndices; t += 3) {
        const uint16_t i0 = ib[t], i1 = ib[t + 1], i2 = ib[t + 2];
        const Vec3 e1 = Sub(p[i1], p[i0]);
        const Vec3 e2 = Sub(p[i2], p[i0]);
        // The cross product is left unnormalised; its length is twice the triangle's area, so
        // larger triangles count for more in the vertex normal.
        const Vec3 face = Cross(e1, e2);
        for (uint16_t i : {i0, i1, i2})
            m_normals[i] = Add(m_normals[i], face);
        if (frames) {
            const float* t0 = &m_texCoords[static_cast<size_t>(i0) * 2 * m_numTexSets];
            const float* t1 = &m_texCoords[static_cast<size_t>(i1) * 2 * m_numTexSets];
            const float* t2 = &m_texCoords[static_cast<size_t>(i2) * 2 * m_numTexSets];
            float du1 = 0, dv1 = 0, du2 = 0, dv2 = 0;
            if (m_numTexSets) {
                du1 = t1[0] - t0[0];
                dv1 = t1[1] - t0[1];
                du2 = t2[0] - t0[0];
                dv2 = t2[1] - t0[1];
            }
            // Solves the triangle's edges for the directions in which the first texture set's u
            // and v grow. If e1 runs purely along u and e2 purely along v, the tangent follows e1
            // and the bitangent e2. The small term keeps triangles without texture area from
            // dividing by zero.
            const float det = du1 * dv2 - dv1 * du2 + 1e-6f;
            const Vec3 tangent = FastNormalize(Mul(Sub(Mul(e1, dv2), Mul(e2, dv1)), 1.0f / det));
            const Vec3 bitangent = FastNormalize(Mul(Sub(Mul(e2, du1), Mul(e1, du2)), 1.0f / det));
            for (uint16_t i : {i0, i1, i2}) {
                m_tangents[i] = Add(m_tangents[i], tangent);
                m_bitangents[i] = Add(m_bitangents[i], bitangent);
            }
        }
    }
    for (uint32_t w = lod.firstWeld; w < lod.constraints.size(); ++w) {
        const uint16_t a = lod.constraints[w].index[0], b = lod.constraints[w].index[1];
        const Vec3 sum = Add(m_normals[a], m_normals[b]);
        // Both sides of a weld get the sum, so the shading shows no seam although the vertices
        // have separate texture coordinates. This has to happen before normalising, while lengths
        // still carry the area weights.
        m_normals[a] = m_normals[b] = sum;
        if (frames) {
            const Vec3 ts = Add(m_tangents[a], m_tangents[b]);
            m_tangents[a] = m_tangents[b] = ts;
            const Vec3 bs = Add(m_bitangents[a], m_bitangents[b]);
            m_bitangents[a] = m_bitangents[b] = bs;
        }
    }
    if (m_flags & (GR_CLOTH_FLAG_NORMALS | GR_CLOTH_FLAG_FRAMES)) {
        // The locked entries that have rest normals are skipped, because Output fills those by
        // rotating the rest normals.
        for (uint32_t i = static_cast<uint32_t>(m_restNormals.size()); i < count; ++i)
            m_normals[i] = FastNormalize(m_normals[i]);
    }
    if (frames) {
        for (uint32_t i = static_cast<uint32_t>(m_restTangents.size()); i < count; ++i) {
            m_tangents[i] = FastNormalize(m_tangents[i]);
            m_bitangents[i] = FastNormalize(m_bitangents[i]);
        }
    }
}

// Advances the cloth by dt, with at most one fixed step per call. The transform's movement is
// applied on every enabled call, while integration, locks, relaxation, collision, bounds and
// normals run only when the step timer has run out.
void CIGrCloth::Update(CIGrModel* model, float dt, uint32_t meshIndex, const Vec3& windForce,
                       const Mat34& transform) {
    if (!s_clothEnabled)
        return;
    // A bad or negative time counts as no time at all, which keeps the step timer valid.
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    ClothLodData& lod = m_cps[m_lodLevel];
    bool reset = false;
    // The first enabled Update takes over the transform, so the movement d below is zero. It
    // multiplies the unscaled rest lengths by the scale and moves the points out of rest space;
    // equal states mean no starting velocity.
    if (m_resetPending) {
        m_prevTransform = transform;
        m_scale = TransformScale(transform);
        if (m_scale != 1.0f)
            ScaleRestLengths(m_scale);
        Vec3* cur = lod.Current();
        for (uint32_t i = 0; i < lod.Count(); ++i)
            cur[i] = MathTransformPoint(transform, cur[i]);
        lod.CopyCurrentToPrevious();
        m_resetPending = 0;
        reset = true;
    }

    float follow = m_translateWeight;
    const Vec3 d = Sub(Translation(transform), Translation(m_prevTransform));
    m_prevTransform = transform;
    const float dSq = LengthSq(d);
    // A jump of more than 40 units between two calls (40² = 1600) is treated as a teleport: the
    // cloth is carried along completely rather than being whipped across the distance.
    if (dSq > 1600.0f)
        follow = 1.0f;
    if (dSq > 1e-6f) {
        if (follow > 1e-6f) {
            const Vec3 carry = Mul(d, follow);
            Vec3* cur = lod.Current();
            Vec3* prev = lod.Previous();
            for (uint32_t i = 0; i < lod.Count(); ++i) {
                // Moving both states by the same amount shifts the cloth without changing its
                // velocity, which is the difference between them.
                cur[i] = Add(cur[i], carry);
                prev[i] = Add(prev[i], carry);
            }
        }
        if (dt > 1e-6f)
            m_pendingAccel = Add(m_pendingAccel, Mul(d, -(1.0f - follow) / (dt * m_weight)));
    }

    // A quarter step of time on an empty timer leaves -0.25 steps, which becomes 0.75 steps after
    // the refill, and Output then blends at 0.25. After a long frame the refill is still negative
    // and is cut to 0, so the excess time is dropped instead of being made up by several steps.
    m_stepTimer -= dt;
    if (m_stepTimer > 0.0f)
        return;
    m_stepTimer += GR_CLOTH_STEP;
    if (m_stepTimer < 0.0f)
        m_stepTimer = 0.0f;

    GrSkinPalette palette = {};
    if (model) {
        m_modelWord = model->GetId();
        GrModelGetSkinning(model, meshIndex, &palette);
    }

    const float s = TransformScale(transform);
    // The rest lengths already contain the old scale, so only the ratio is applied: going from 2
    // to 3 multiplies them by 1.5. On the first Update both scales are equal and nothing is
    // applied twice.
    if (std::fabs(s - m_scale) > 1e-6f && m_scale > 0.0f) {
        ScaleRestLengths(s / m_scale);
        m_scale = s;
    }

    Vec3 accel = Add(Add(Vec3{0, 0, 384.0f * m_gravity}, Mul(windForce, m_wind)), m_pendingAccel);
    accel = Mul(accel, s);
    // One non-finite component would spread through the constraints to the whole cloth and persist
    // in both states, so the acceleration is dropped for this step.
    if (!std::isfinite(accel.x) || !std::isfinite(accel.y) || !std::isfinite(accel.z))
        accel = {0, 0, 0};
    m_pendingAccel = {0, 0, 0};

    // Uses the fixed step rather than dt, because the velocity held in the two states assumes
    // steps of equal length.
    Integrate(lod, GR_CLOTH_STEP, accel);

    // The locked vertices follow the skeleton (without a palette they keep
    // their rest places, placed by the transform).
    const uint32_t locked = static_cast<uint32_t>(lod.lockedRest.size());
    Vec3* cur = lod.Current();
    // Runs after the integration so that it replaces the integrated place of the locked vertices,
    // and before relaxation so that their neighbours are pulled toward the new pose.
    for (uint32_t i = 0; i < locked; ++i) {
        if (model && palette.matrices) {
            const Mat34 m = GroupMatrix(i, palette.boneMap, palette.count, palette.matrices, palette.matrixCount);
            lod.lockedSkinned[i] = MathTransformPoint(m, lod.lockedRest[i]);
        } else {
            lod.lockedSkinned[i] = MathTransformPoint(transform, lod.lockedRest[i]);
        }
        cur[i] = lod.lockedSkinned[i];
    }

    std::vector<Vec3> targets;
    if (m_flags & GR_CLOTH_FLAG_SOFT_LOCKS) {
        // The targets are computed once per step, as the pose does not change between iterations.
        // With the flag clear the list stays empty and the pull loop below does nothing.
        targets.resize(m_softLocks.size());
        for (uint32_t k = 0; k < m_softLocks.size(); ++k) {
            const Vec3 rest = m_restPositions[m_softLocks[k].vertex];
            if (model && palette.matrices) {
                const Mat34 m = GroupMatrix(m_numLockedVerts + k, palette.boneMap, palette.count, palette.matrices,
                                            palette.matrixCount);
                targets[k] = MathTransformPoint(m, rest);
            } else {
                targets[k] = MathTransformPoint(transform, rest);
            }
        }
    }
    // Relaxing, pulling and colliding take turns because each disturbs what the others achieved.
    // Collision comes last in a pass so that the step ends with the points outside the obstacle
    // tested last. More passes make the cloth stiffer.
    for (int32_t iteration = 0; iteration < m_rigidness; ++iteration) {
        Relax(lod);
        for (uint32_t k = 0; k < targets.size(); ++k) {
            const ClothSoftLock& lock = m_softLocks[k];
            // Soft locks refer to fine vertices, and some of those may not exist in the coarse
            // level.
            if (lock.vertex >= lod.Count())
                continue;
            Vec3& p = lod.Current()[lock.vertex];
            const Vec3 e = Sub(targets[k], p);
            const float len = Length(e);
            if (len == 0.0f)
                p = Add(p, e);
            else
                p = Add(p, Mul(e, std::min(len, GR_CLOTH_STEP * lock.pullRate * len) / len));
        }
        Collide(lod);
    }
    // The first step may move points far to satisfy the constraints. Making both states equal
    // again keeps this correction from turning into velocity.
    if (reset)
        lod.CopyCurrentToPrevious();

    Vec3 lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vec3 hi = MathNegate(lo);
    for (uint32_t i = 0; i < lod.Count(); ++i) {
        lo = MathMinVector(lo, lod.Current()[i]);
        hi = MathMaxVector(hi, lod.Current()[i]);
    }
    GrDynasetSetBoundsMinMax(this, lo, hi, 1);
    ComputeNormals();
}

//============================================================================
// Output
//============================================================================

void CIGrCloth::Output(uint32_t, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                       const GrDynasetConvertArgs& args, uint32_t* converted) {
    const uint32_t verts = m_lodVertexCount[m_lodLevel];
    const ClothLodData& lod = m_cps[m_lodLevel];
    const bool frames = HasFrames();
    ASSERTMSG(indexCount == m_ib[m_lodLevel].size(), "indexCount == m_ib[m_lodLevel].Count()");
    ASSERTMSG(verts <= m_restPositions.size(), "verts <= m_restPositions.Count()");
    ASSERTMSG(verts == m_normals.size() && verts == m_normalsPrev.size(),
              "verts == m_normals.Count() && verts == m_normalsPrev.Count()");
    if (frames) {
        ASSERTMSG((destFvf & GR_FVF_NORMAL) && (destFvf & GR_FVF_TANGENT) && (destFvf & GR_FVF_BITANGENT),
                  "IS_TRUE(vertexFvf & GR_FVF_NORMAL) && IS_TRUE(vertexFvf & GR_FVF_TANGENT) && "
                  "IS_TRUE(vertexFvf & GR_FVF_BITANGENT)");
    }
    if (converted)
        *converted = 1;

    // One skinned place is needed per locked vertex, followed by one per soft lock, in the same
    // order as the vertex groups.
    const uint32_t extra = m_numLockedVerts + static_cast<uint32_t>(m_softLocks.size());
    OutputScratch& sc = s_scratch;
    auto grow = [](std::vector<Vec3>* v, size_t n) {
        if (v->size() < n)
            v->resize(n);
    };
    grow(&sc.positions, verts);
    grow(&sc.normals, verts);
    grow(&sc.tangents, verts);
    grow(&sc.bitangents, verts);
    grow(&sc.skinned, extra);

    const uint32_t nN = static_cast<uint32_t>(m_restNormals.size());
    const uint32_t nT = static_cast<uint32_t>(m_restTangents.size());
    const uint32_t boneCount = m_groupCount;
    for (uint32_t g = 0; g < extra && g < m_vertGroups.size(); ++g) {
        // Without matrices the rest positions are used as they are.
        const Mat34 m = args.matrices ? GroupMatrix(g, args.indexTable, boneCount, args.matrices, ~0u) : Identity();
        sc.skinned[g] = MathTransformPoint(m, m_restPositions[g]);
        if (g < nN)
            sc.normals[g] = Rotate(m, m_restNormals[g]);
        if (g < nT) {
            sc.tangents[g] = Rotate(m, m_restTangents[g]);
            sc.bitangents[g] = Rotate(m, m_restBitangents[g]);
        }
    }

    // The share of the step that has passed: 0 with a full timer shows the previous state, 1 with
    // an empty timer the current one, and a quarter left gives 0.75. Drawing thus trails the
    // simulation by up to one step.
    const float t = 1.0f - m_stepTimer / GR_CLOTH_STEP;
    const Vec3* cur = lod.Current();
    const Vec3* prev = lod.Previous();
    for (uint32_t i = 0; i < verts; ++i)
        sc.positions[i] = i < m_numLockedVerts ? sc.skinned[i] : Add(prev[i], Mul(Sub(cur[i], prev[i]), t));
    // Copied again because collision, soft pulls and the skinned locked places can separate welded
    // vertices after Relax joined them, which would open the seam.
    for (uint32_t w = lod.firstWeld; w < lod.constraints.size(); ++w)
        sc.positions[lod.constraints[w].index[0]] = sc.positions[lod.constraints[w].index[1]];
    for (uint32_t k = 0; k < m_softLocks.size(); ++k) {
        const ClothSoftLock& lock = m_softLocks[k];
        if (lock.vertex >= verts)
            continue;
        Vec3& out = sc.positions[lock.vertex];
        // A weight of 1 puts the vertex exactly on its skinned place, and 0 leaves the simulated
        // one.
        out = Add(out, Mul(Sub(sc.skinned[m_numLockedVerts + k], out), lock.weight));
    }
    for (uint32_t i = nN; i < verts; ++i)
        sc.normals[i] = m_lodLevel == 0 ? FastNormalize(MathLerp(m_normalsPrev[i], m_normals[i], t)) : m_normals[i];
    if (frames) {
        for (uint32_t i = nT; i < verts; ++i) {
            sc.tangents[i] =
                m_lodLevel == 0 ? FastNormalize(MathLerp(m_tangentsPrev[i], m_tangents[i], t)) : m_tangents[i];
            sc.bitangents[i] =
                m_lodLevel == 0 ? FastNormalize(MathLerp(m_bitangentsPrev[i], m_bitangents[i], t)) : m_bitangents[i];
        }
    }

    const uint32_t hasFrames = frames ? 1 : 0;
    const CClothOutputInterface* front = GrClothOutputFind(m_numTexSets, 0, hasFrames);
    ASSERTMSG(front, "output");
    if (!front)
        return;
    front->Convert(vertices, sc.positions.data(), sc.normals.data(), sc.tangents.data(), sc.bitangents.data(),
                   m_texCoords.data(), verts);
    if (m_doubleSided) {
        const CClothOutputInterface* back = GrClothOutputFind(m_numTexSets, 1, hasFrames);
        ASSERTMSG(back, "output");
        if (!back)
            return;
        // The back vertices follow directly after the front ones, which is where the back indices,
        // offset by the vertex count, expect them.
        back->Convert(static_cast<uint8_t*>(vertices) + static_cast<size_t>(verts) * m_vertexStride,
                      sc.positions.data(), sc.normals.data(), sc.tangents.data(), sc.bitangents.data(),
                      m_texCoords.data(), verts);
    }
    std::copy(m_ib[m_lodLevel].begin(), m_ib[m_lodLevel].end(), indices);
}

//============================================================================
// Debug drawing
//============================================================================

namespace {

// Colour bytes r, g, b, a as the debug model's ARGB word.
constexpr uint32_t Argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // For example, Argb(255, 0, 255, 255) gives 0xFFFF00FF.
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

void DebugBox(CGrDebugModel* drawer, const Vec3& at, float half, uint32_t color) {
    drawer->AddBox(Sub(at, Vec3{half, half, half}), Add(at, Vec3{half, half, half}), color, nullptr);
}

}  // namespace

// Draws the active level as the simulation holds it, without Output's blending, so the picture can
// differ slightly from the rendered cloth.
void CIGrCloth::DebugDraw(CGrDebugModel* drawer) const {
    const ClothLodData& lod = m_cps[m_lodLevel];
    const Vec3* p = lod.Current();
    for (const ClothConstraint& c : lod.constraints) {
        const Vec3 a = p[c.index[0]];
        const Vec3 b = p[c.index[1]];
        if (c.type == GR_CLOTH_CONSTRAINT_WELD) {
            DebugBox(drawer, b, 0.15f, Argb(255, 0, 255, 255));
            continue;
        }
        const Vec3 mid = Mul(Add(a, b), 0.5f);
        // The line has the constraint's rest length and is centred between its two points. It
        // falls short of the end boxes when the pair is stretched and sticks out past them when it
        // is compressed.
        const Vec3 h = Mul(Normalized(Sub(a, mid)), MathHalfToFloat(c.distance) * 0.5f);
        drawer->AddLine(Add(mid, h), Sub(mid, h),
                        c.type == GR_CLOTH_CONSTRAINT_ORDINARY ? Argb(0, 0, 255, 255) : Argb(0, 127, 255, 255));
        DebugBox(drawer, a, 0.1f, Argb(0, 255, 0, 255));
        DebugBox(drawer, b, 0.1f, Argb(0, 255, 0, 255));
    }
    for (uint32_t i = 0; i < lod.Count() && i < m_normals.size(); ++i) {
        drawer->AddLine(p[i], Add(p[i], m_normals[i]), Argb(255, 0, 0, 255));
        if (HasFrames() && i < m_tangents.size() && i < m_bitangents.size()) {
            drawer->AddLine(p[i], Add(p[i], m_tangents[i]), Argb(255, 255, 0, 255));
            drawer->AddLine(p[i], Add(p[i], m_bitangents[i]), Argb(0, 255, 255, 255));
        }
    }
    const uint32_t magenta = Argb(255, 0, 255, 255);
    for (IGrObstacle* obstacle : m_obstacles) {
        const GrObstacleData* data = GrObstacleGetData(obstacle);
        const Mat34& w = data->transform;
        const Vec3 o = Translation(w);
        // Axis and radius are derived as in Collide; the two must be changed together or the
        // drawing stops matching the collision.
        const Vec3 axis = Normalized(Vec3{-w.m[2], -w.m[6], -w.m[10]});
        const float r = data->shape.radius * Length(Vec3{w.m[0], w.m[4], w.m[8]});
        const float len = data->shape.height;
        switch (data->type) {
            case GR_OBSTACLE_CAPSULE:
                drawer->AddWireSphere(Add(o, Mul(axis, r)), r, magenta, 8);
                drawer->AddCylinder(Add(o, Mul(axis, r)), r, std::max(len - 2 * r, 0.0f), magenta, 8, &w, 0.0f);
                drawer->AddWireSphere(Add(o, Mul(axis, len - r)), r, magenta, 8);
                break;
            case GR_OBSTACLE_CYLINDER:
                // The collision cylinder has no far end, so a fixed length of 100 is drawn.
                drawer->AddCylinder(o, r, 100.0f, magenta, 8, &w, 0.0f);
                break;
            case GR_OBSTACLE_PLANE:
                drawer->AddGrid(o, 100.0f, 100.0f, 10, 10, magenta, &w);
                break;
            case GR_OBSTACLE_SPHERE:
                drawer->AddWireSphere(o, r, magenta, 8);
                break;
            default:
                LogPrintf(LOG_ERROR, "Cloth: obstacle of unknown type %u is not drawn", data->type);
                break;
        }
    }
}

//============================================================================
// Entry points
//============================================================================

namespace {

// The entry points below pass their handle through this check before using it.
CIGrCloth* Checked(CIGrCloth* cloth) {
    ASSERTMSG(cloth, "cloth");
    GrIdCheck(cloth, DDI_ID_DYNASET);
    return cloth;
}

const CIGrCloth* Checked(const CIGrCloth* cloth) {
    ASSERTMSG(cloth, "cloth");
    GrIdCheck(cloth, DDI_ID_DYNASET);
    return cloth;
}

}  // namespace

// Returns a cloth holding one reference that belongs to the caller, or null when Init rejects the
// data. In that case the reference taken here is released again.
CIGrCloth* GrClothCreate(uint32_t numTexSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t numLockedVerts, const uint32_t* lockedNormals,
                         const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                         const GrClothSoftLockIn* softLocks, uint32_t vertGroupCount,
                         const GrClothVertGroupIn* vertGroups, uint32_t transformCount, const uint32_t* transforms,
                         uint32_t flags) {
    auto* cloth = new CIGrCloth(transformCount, transforms);
    cloth->AddRef();
    if (!cloth->Init(numTexSets, vertexCount, vertices, indexCount, indices, numLockedVerts, lockedNormals,
                     lockedTangents, lockedBitangents, softLockCount, softLocks, vertGroupCount, vertGroups, flags)) {
        cloth->Release();
        return nullptr;
    }
    return cloth;
}

void GrClothAddRef(CIGrCloth* cloth) {
    Checked(cloth)->AddRef();
}

void GrClothRelease(CIGrCloth* cloth) {
    // Null is accepted here, unlike in the other entry points that take a cloth.
    if (cloth)
        Checked(cloth)->Release();
}

CIGrDynaset* GrClothGetDynaset(CIGrCloth* cloth) {
    // The same object seen as a dynaset. No reference is added, so the pointer is valid only as
    // long as the cloth is held.
    return Checked(cloth);
}

void GrClothSetParams(CIGrCloth* cloth, const GrClothParams& params) {
    Checked(cloth)->SetParams(params);
}

bool GrClothSetConstraints(CIGrCloth* cloth, uint32_t level, uint32_t count, const GrClothConstraintIn* records) {
    return Checked(cloth)->SetConstraints(level, count, records);
}

bool GrClothAddLod(CIGrCloth* cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                   const float (*weights)[3], const uint16_t (*triples)[3]) {
    return Checked(cloth)->AddLod(vertexCount, indexCount, indices, weights, triples);
}

void GrClothAddObstacle(CIGrCloth* cloth, IGrObstacle* obstacle) {
    ASSERTMSG(obstacle, "obstacle");
    if (obstacle)
        Checked(cloth)->AddObstacle(obstacle);
}

// The model may be null; the locked vertices and soft-lock targets then follow the transform
// instead of a skeleton.
void GrClothUpdate(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t meshIndex, const Vec3& windForce,
                   const Mat34& transform) {
    if (model)
        GrIdCheck(model, DDI_ID_MODEL);
    Checked(cloth)->Update(model, dt, meshIndex, windForce, transform);
}

void GrClothSetLod(CIGrCloth* cloth, uint32_t level) {
    Checked(cloth)->SetLod(level);
}

void GrClothSetState(CIGrCloth* cloth, uint32_t value) {
    Checked(cloth)->m_state = value;
}

uint32_t GrClothGetState(const CIGrCloth* cloth) {
    return Checked(cloth)->m_state;
}

void GrClothDebugDraw(CIGrCloth* cloth, CGrDebugModel* drawer) {
    ASSERTMSG(drawer, "drawer");
    if (drawer)
        Checked(cloth)->DebugDraw(drawer);
}

void GrClothSetEnabled(uint32_t enabled) {
    // Transforms are not tracked while the switch is off. The first Update after switching it on
    // sees the whole movement since then as one displacement, which beyond 40 units is handled as
    // a teleport.
    s_clothEnabled = enabled;
}

uint32_t GrClothIsEnabled() {
    return s_clothEnabled;
}

uint32_t GrClothGetLevel(const CIGrCloth* cloth) {
    return Checked(cloth)->GetLevel();
}

// Hands out pointers into the cloth's own arrays. The next step exchanges the two roles and a
// level change selects other arrays, so fetch them again after either.
uint32_t GrClothGetPositions(const CIGrCloth* cloth, const Vec3** current, const Vec3** previous) {
    const ClothLodData& lod = Checked(cloth)->Level(cloth->GetLevel());
    if (current)
        *current = lod.Current();
    if (previous)
        *previous = lod.Previous();
    return lod.Count();
}

float GrClothGetRestLength(const CIGrCloth* cloth, uint32_t level, uint32_t constraint) {
    // The level indexes a two-entry array directly and must be 0 or 1. The result includes the
    // current scale and half-float rounding; a constraint number past the end gives 0.
    const ClothLodData& lod = Checked(cloth)->Level(level);
    return constraint < lod.constraints.size() ? MathHalfToFloat(lod.constraints[constraint].distance) : 0.0f;
}

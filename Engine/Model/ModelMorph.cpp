// Morph targets blended over rest vertices on the processor.

#include "Engine/Model/ModelMorph.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileFormat.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

constexpr uint32_t NONE = ~0u;

uint32_t Offset(uint32_t fvf, uint32_t field) {
    return (fvf & field) ? GrFvfCalcFieldOffset(fvf, field) : NONE;
}

Vec3 Load(const uint8_t* at) {
    Vec3 v;
    memcpy(&v, at, sizeof(v));
    return v;
}

void Store(uint8_t* at, const Vec3& v) {
    memcpy(at, &v, sizeof(v));
}

// A normal delta applied to a packed tangent frame (normal, second, third).
void BendFrame(uint8_t* at, const Vec3& delta) {
    uint32_t words[3];
    memcpy(words, at, sizeof(words));
    const Vec3 normal0 = MathVec3FromPackedNormal(words[0]);
    const Vec3 second0 = MathVec3FromPackedNormal(words[1]);
    Vec3 normal = {normal0.x + delta.x, normal0.y + delta.y, normal0.z + delta.z};
    MathNormalizeMinInPlace(&normal, 1e-6f);
    Vec3 third = MathCross(normal, second0);
    MathNormalizeMinInPlace(&third, 1e-6f);
    const Vec3 second = MathCross(third, normal);
    const uint32_t high[3] = {words[0] & 0xFF000000u, words[1] & 0xFF000000u, words[2] & 0xFF000000u};
    words[0] = high[0] | MathVec3ToPackedNormal(normal);
    words[1] = high[1] | MathVec3ToPackedNormal(second);
    words[2] = high[2] | MathVec3ToPackedNormal(third);
    memcpy(at, words, sizeof(words));
}

}  // namespace

bool ModelBlendMorphTargets(uint32_t targetCount, const ModelMeshMorphTarget* targets, const float* weights,
                            const uint8_t* source, uint32_t sourceFvf, uint8_t* destination, uint32_t destinationFvf,
                            uint32_t vertexCount, Vec3* boundsMin, Vec3* boundsMax) {
    const uint32_t srcNormal = Offset(sourceFvf, GR_FVF_NORMAL);
    const uint32_t srcFrame = Offset(sourceFvf, GR_FVF_TANGENT_FRAME);
    const uint32_t normal = Offset(destinationFvf, GR_FVF_NORMAL);
    const uint32_t frame = Offset(destinationFvf, GR_FVF_TANGENT_FRAME);
    if (srcNormal != normal || srcFrame != frame || (normal != NONE && frame != NONE))
        return false;
    const uint32_t srcPosition = Offset(sourceFvf, GR_FVF_POSITION);
    const uint32_t position = Offset(destinationFvf, GR_FVF_POSITION);
    if (srcPosition == NONE || position == NONE)
        return false;
    const uint32_t srcStride = GrFvfCalcStride(sourceFvf);
    const uint32_t stride = GrFvfCalcStride(destinationFvf);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* from = source + v * srcStride;
        uint8_t* to = destination + v * stride;
        memcpy(to + position, from + srcPosition, 12);
        if (normal != NONE)
            memcpy(to + normal, from + srcNormal, 12);
        if (frame != NONE)
            memcpy(to + frame, from + srcFrame, 12);
    }
    bool reported = false;
    auto skip = [&](uint32_t index) {
        if (!reported)
            LogPrintf(LOG_ERROR, "Morph target delta for vertex %u of %u skipped", index, vertexCount);
        reported = true;
    };
    for (uint32_t t = 0; t < targetCount; ++t) {
        const float w = weights[t];
        if (!(std::fabs(w) >= MODEL_MORPH_MIN_WEIGHT))
            continue;
        const ModelMeshMorphTarget& target = targets[t];
        for (uint32_t i = 0; i < target.positions.count; ++i) {
            const ModelMeshMorphVert& delta = target.positions.data[i];
            if (delta.index >= vertexCount) {
                skip(delta.index);
                continue;
            }
            uint8_t* at = destination + delta.index * stride + position;
            Vec3 p = Load(at);
            p = {p.x + w * delta.vector[0], p.y + w * delta.vector[1], p.z + w * delta.vector[2]};
            Store(at, p);
            *boundsMin = MathMinVector(*boundsMin, p);
            *boundsMax = MathMaxVector(*boundsMax, p);
        }
        if (normal == NONE && frame == NONE)
            continue;
        for (uint32_t i = 0; i < target.normals.count; ++i) {
            const ModelMeshMorphVert& delta = target.normals.data[i];
            if (delta.index >= vertexCount) {
                skip(delta.index);
                continue;
            }
            const Vec3 d = {w * delta.vector[0], w * delta.vector[1], w * delta.vector[2]};
            if (normal != NONE) {
                uint8_t* at = destination + delta.index * stride + normal;
                const Vec3 n = Load(at);
                Store(at, Vec3{n.x + d.x, n.y + d.y, n.z + d.z});
            } else if (MathMagnitudeSq(d) >= 1e-6f) {
                BendFrame(destination + delta.index * stride + frame, d);
            }
        }
    }
    return true;
}

void ModelMorphWeightsByToken(uint32_t targetCount, const ModelMeshMorphTarget* targets,
                              const TFArray<ModelMorphWeight>& table, TFArray<float>* out) {
    if (targetCount > MODEL_MORPH_STACK_WEIGHTS)
        LogPrintf(LOG_PERF, "%s", "Model: Local array switched to heap memory");
    out->SetCount(0);
    for (uint32_t t = 0; t < targetCount; ++t) {
        float weight = 0.0f;
        for (const ModelMorphWeight& entry : table)
            if (entry.key == targets[t].mesh) {
                weight = entry.weight;
                break;
            }
        out->Add(weight);
    }
}

}  // namespace NModel
